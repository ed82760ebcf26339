/*
 * Each STAT, STATEND, MSGSTOP and MSGINFO call is appended, in call order, to one of three
 * function-local static vectors. Tests read these through const accessors and empty them with the
 * Clear functions. Because a function-local static is built on first use, recording works even for
 * calls made during static initialization.
 */
#include "RecordingFrontEnd.h"

#include "FrontEnd.h"

namespace veltrana {
namespace {

std::vector<StatusCall>& Calls() {
  static std::vector<StatusCall> calls;
  return calls;
}

std::vector<StopMessage>& Stops() {
  static std::vector<StopMessage> stops;
  return stops;
}

std::vector<StopMessage>& Infos() {
  static std::vector<StopMessage> infos;
  return infos;
}

}  // namespace

const std::vector<StatusCall>& StatusCalls() { return Calls(); }
void ClearStatusCalls() { Calls().clear(); }

const std::vector<StopMessage>& StopMessages() { return Stops(); }
void ClearStopMessages() { Stops().clear(); }

const std::vector<StopMessage>& InfoMessages() { return Infos(); }
void ClearInfoMessages() { Infos().clear(); }

void STAT(std::string_view text) { Calls().push_back({StatusCall::kStat, std::string(text)}); }
void STATEND(std::string_view text) { Calls().push_back({StatusCall::kStatEnd, std::string(text)}); }
// Unlike a stop that ends the program, this records the message and returns, so the caller's own
// code decides what happens next.
void MSGSTOP(std::string_view text, std::string_view title) {
  Stops().push_back({std::string(text), std::string(title)});
}

void MSGINFO(std::string_view text, std::string_view title) {
  Infos().push_back({std::string(text), std::string(title)});
}
void CURSORRESTORE() {}

}  // namespace veltrana
