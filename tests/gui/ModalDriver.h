// Acting on a modal window from a test, its failures failing the test.
#pragma once

#include <gtest/gtest.h>

#include "ModalWait.h"

namespace veltrana {

// AwaitModal, failing the running test.
inline void WhenModalShown(std::function<void(QWidget*)> act, int timeoutMs = 5000, const QString& name = {}) {
  AwaitModal([](const std::string& failure) { ADD_FAILURE() << failure; }, std::move(act), timeoutMs, name);
}

}  // namespace veltrana
