// Entry of the window tests: one application object under the offscreen
// platform, with a Slovak locale (decimal comma, grouping by spaces).
#include <gtest/gtest.h>

#include <QApplication>
#include <QLocale>
#include <cstring>

int main(int argc, char** argv) {
  // Listing the tests needs no windows.
  bool listing = false;
  for (int i = 1; i < argc; ++i) listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
  ::testing::InitGoogleTest(&argc, argv);
  if (listing) return RUN_ALL_TESTS();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setApplicationDisplayName(QStringLiteral("Tarvex"));
  QLocale::setDefault(QLocale(QLocale::Slovak, QLocale::Slovakia));
  return RUN_ALL_TESTS();
}
