/*
 * Checks how ShowMessage routes text. With no sink it prints the text plus a newline to standard
 * error and passes the text unchanged to the callback set by SetMessageLog, while an installed
 * sink takes it instead of both. SetMessageSink returns the sink it replaced so the test can
 * restore it, and an empty log callback detaches the log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "online/common/library_messages.h"

namespace online {
namespace {

TEST(LibraryMessages, GoToStandardErrorAndTheAttachedLogUnlessASinkTakesThem) {
  std::vector<std::string> logged, captured;
  SetMessageLog([&](const std::string& text) { logged.push_back(text); });
  ::testing::internal::CaptureStderr();
  ShowMessage("Error opening COM3!\r\nplease select other ports.");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Error opening COM3!\r\nplease select other ports.\n");
  EXPECT_EQ(logged, std::vector<std::string>{"Error opening COM3!\r\nplease select other ports."});

  const TMessageSink before = SetMessageSink([&](const std::string& text) { captured.push_back(text); });
  ::testing::internal::CaptureStderr();
  ShowMessage("second");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(captured, std::vector<std::string>{"second"});
  // The log still holds one entry because the sink kept "second" from it.
  EXPECT_EQ(logged.size(), 1u);

  SetMessageSink(before);
  SetMessageLog({});
  ::testing::internal::CaptureStderr();
  ShowMessage("third");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "third\n");
  EXPECT_EQ(logged.size(), 1u);
}

}  // namespace
}  // namespace online
