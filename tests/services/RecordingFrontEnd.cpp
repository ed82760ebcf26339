#include "RecordingFrontEnd.h"

#include "FrontEnd.h"

namespace veltrana {
namespace {

std::vector<StatusCall>& Calls() {
  static std::vector<StatusCall> calls;
  return calls;
}

}  // namespace

const std::vector<StatusCall>& StatusCalls() { return Calls(); }
void ClearStatusCalls() { Calls().clear(); }

void STAT(std::string_view text) { Calls().push_back({StatusCall::kStat, std::string(text)}); }
void STATEND(std::string_view text) { Calls().push_back({StatusCall::kStatEnd, std::string(text)}); }

}  // namespace veltrana
