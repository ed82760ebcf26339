/*
 * Checks the help side of the windowed program: every help topic resolves to a titled page, one
 * shared viewer shows each request, a missing page is reported, bare addresses become mail links,
 * and the chooser and About windows behave as required. Each test gets a fresh fixture that points
 * the settings at a scratch folder, builds a `Sys` and shows an owner window. The fixture also
 * records prompts in `prompts_` and catches every address sent to `QDesktopServices` in
 * `addresses_`. Its destructor closes every window and runs pending deletions, so no window
 * carries over into the next test.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ConversionTypes.h"
#include "Environment.h"
#include "FakePrompts.h"
#include "HelpWindows.h"
#include "LayoutCheck.h"
#include "ModalDriver.h"
#include "Sys.h"
#include "TypeDialogs.h"

namespace veltrana {
namespace {

// Takes the addresses QDesktopServices is asked to open for its schemes,
// for the life of the object.
class AddressCatcher : public QObject {
  Q_OBJECT
 public:
  AddressCatcher() {
    // Qt calls the handler by slot name, so `Open` must stay a slot; that is why the class needs
    // `Q_OBJECT` and the moc include at the end of the file.
    for (const char* scheme : {"http", "https", "mailto"}) QDesktopServices::setUrlHandler(scheme, this, "Open");
  }
  ~AddressCatcher() override {
    // Unregisters the schemes so that no handler still points at this object after it is
    // destroyed.
    for (const char* scheme : {"http", "https", "mailto"}) QDesktopServices::unsetUrlHandler(scheme);
  }
  std::vector<QUrl> opened;

 public slots:
  void Open(const QUrl& url) { opened.push_back(url); }
};

// Only visible windows count, so a window that has closed but is still waiting for deletion is not
// found; the first match wins.
QWidget* TopLevel(const char* name) {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->objectName() == name && window->isVisible()) return window;
  }
  return nullptr;
}

// Gives an empty URL when no viewer is visible, so a comparison fails instead of dereferencing
// null.
QUrl ShownPage() {
  QWidget* viewer = TopLevel("wHelpViewer");
  return viewer ? viewer->findChild<QTextBrowser*>("tbHelpPage")->source() : QUrl();
}

class HelpWindowsTest : public testing::Test {
 protected:
  HelpWindowsTest() {
    // The variable is set before `Sys` is built in the next line, so the settings it reads and
    // writes stay inside the temporary folder.
    environment_.Set("VELTRANA_SETTINGS", dir_.filePath("settings").toStdString());
    oSys_ = std::make_unique<Sys>(true);
    owner_.show();
  }
  ~HelpWindowsTest() override {
    QApplication::closeAllWindows();
    // Closed windows are deleted later, so the deferred deletions are run here to destroy them
    // before the next test starts.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  QTemporaryDir dir_;
  FakePrompts prompts_;
  AddressCatcher addresses_;
  std::unique_ptr<Sys> oSys_;
  QWidget owner_;

 private:
  Environment environment_;
};

// Every topic a window can open: the contents, the fixed topics, each
// conversion type's page and every chart either side of any conversion.
std::set<std::string> AllTopics(const Sys& sys) {
  // clang-format off
  std::set<std::string> topics = {"",          sys.cExpandHelp, sys.cEditHelp, sys.cChartHelp,
                                  sys.cTypesHelp, sys.cFontsHelp, sys.cLicHelp};
  // clang-format on
  for (const std::string& page : sys.aConvPages) topics.insert(page);
  for (const ConversionType& type : ConversionTypes()) {
    // Each conversion names an input chart and an output chart, and both are gathered.
    for (const ChartRef* chart : {&type.inChart, &type.outChart}) {
      if (chart->topic) {
        topics.insert(chart->topic);
      } else {
        // A chart without a single topic selects, through a pointer to member, a list of topics
        // held in `Sys`, and every entry of that list is added.
        for (const std::string& topic : sys.*chart->list) topics.insert(topic);
      }
    }
  }
  return topics;
}

TEST_F(HelpWindowsTest, EveryTopicHasATitledPage) {
  const std::set<std::string> topics = AllTopics(*oSys_);
  EXPECT_GT(topics.size(), 50u);
  for (const std::string& topic : topics) {
    SCOPED_TRACE(topic);
    ASSERT_TRUE(HelpPageExists(topic));
    QFile page(HelpPagePath(topic));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    EXPECT_TRUE(html.contains("<title>")) << topic;
  }
  // Surrounding spaces are trimmed and backslashes become slashes under `:/help/` with `.html`
  // added; an empty topic maps to the contents page.
  EXPECT_EQ(HelpPagePath(" UsingVeltrana\\ExpandedTextWindow "), ":/help/UsingVeltrana/ExpandedTextWindow.html");
  EXPECT_EQ(HelpPagePath(""), ":/help/Contents.html");
}

TEST_F(HelpWindowsTest, ChartsListTheirSchemesKeysAndCharacters) {
  QFile ostrival(HelpPagePath("Charts\\OstrivalRomanizationChart"));
  ASSERT_TRUE(ostrival.open(QIODevice::ReadOnly));
  const QString page = QString::fromUtf8(ostrival.readAll());
  // The key "ka" stands for KA, U+0915.
  EXPECT_TRUE(page.contains(QString::fromUtf8("<tr><td>k</td><td>\u0915</td><td>U+0915</td></tr>")))
      << page.left(2000).toStdString();
  QFile bengali(HelpPagePath("Charts\\UnicodeBengaliChart"));
  ASSERT_TRUE(bengali.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromUtf8(bengali.readAll()).contains(QString::fromUtf8("\u0995")));  // KA
}

TEST_F(HelpWindowsTest, OneViewerShowsEachRequestAndAMissingPageIsReported) {
  SHOWHELP();
  EXPECT_EQ(ShownPage(), QUrl("qrc:/help/Contents.html"));
  SHOWHELP(oSys_->cLicHelp);
  EXPECT_EQ(ShownPage(), QUrl("qrc:/help/License.html"));
  int viewers = 0;
  // Adding the comparison counts it as 0 or 1, so any second viewer would push the count to 2.
  for (QWidget* window : QApplication::topLevelWidgets()) viewers += window->objectName() == "wHelpViewer";
  EXPECT_EQ(viewers, 1);
  EXPECT_EQ(TopLevel("wHelpViewer")->parentWidget(), nullptr);

  SHOWHELP("NoSuchTopic");
  // A missing topic produces a prompt that names the resource path tried, not a viewer.
  ASSERT_EQ(prompts_.shown().size(), 1u);
  EXPECT_EQ(prompts_.shown()[0].text, "Cannot find help file :/help/NoSuchTopic.html");
  EXPECT_EQ(prompts_.shown()[0].title, "Help");
  EXPECT_EQ(prompts_.shown()[0].icon, Prompts::Icon::kExclamation);
}

TEST_F(HelpWindowsTest, OnlyAnAddressWithoutSchemeBecomesMail) {
  const struct {
    const char* address;
    const char* url;
  } cases[] = {
      {"someone@example.org", "mailto:someone@example.org"},
      {"https://host.example/@name", "https://host.example/@name"},
      {"mailto:someone@example.org", "mailto:someone@example.org"},
      {"https://veltrana.example/", "https://veltrana.example/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    addresses_.opened.clear();
    // An address gets `mailto:` only when it has no scheme; the `@` in the https path leaves it
    // unchanged.
    OPENURL(c.address);
    ASSERT_EQ(addresses_.opened.size(), 1u);
    EXPECT_EQ(addresses_.opened[0], QUrl(c.url));
  }
}

TEST_F(HelpWindowsTest, ChooserRemembersTheChoiceAndTheCloseBoxChoosesNothing) {
  auto button = [](int n) { return TopLevel("wHelp")->findChild<QPushButton*>(QString("btButton%1").arg(n)); };
  // The stored choice is 2, so the chooser opens with the web page button focused.
  oSys_->nHelpOpt = 2;
  CONVERTHELP(&owner_, *oSys_);
  QWidget* chooser = TopLevel("wHelp");
  ASSERT_NE(chooser, nullptr);
  EXPECT_FALSE(chooser->isModal());
  EXPECT_EQ(button(1)->text(), "&Contents        F1");
  EXPECT_EQ(button(2)->text(), "Veltrana &web page");
  EXPECT_EQ(button(3)->text(), "&About Veltrana");
  EXPECT_EQ(chooser->focusWidget(), button(2));

  button(2)->click();
  ASSERT_EQ(addresses_.opened.size(), 1u);
  EXPECT_EQ(addresses_.opened[0], QUrl(QString::fromStdString(oSys_->cInfoAddr)));
  EXPECT_EQ(oSys_->nHelpOpt, 2);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  CONVERTHELP(&owner_, *oSys_);
  EXPECT_EQ(TopLevel("wHelp")->focusWidget(), button(2));
  TopLevel("wHelp")->close();  // the close box
  // Closing with the close box stores 0 and opens nothing.
  EXPECT_EQ(oSys_->nHelpOpt, 0);
  EXPECT_EQ(addresses_.opened.size(), 1u);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  CONVERTHELP(&owner_, *oSys_);
  // With the stored choice 0, no button takes the focus.
  for (int n = 1; n <= 3; ++n) EXPECT_NE(TopLevel("wHelp")->focusWidget(), button(n));
  button(1)->click();
  EXPECT_EQ(ShownPage(), QUrl("qrc:/help/Contents.html"));
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  CONVERTHELP(&owner_, *oSys_);
  button(3)->click();
  EXPECT_NE(TopLevel("wAbout"), nullptr);
  EXPECT_EQ(oSys_->nHelpOpt, 3);
}

TEST_F(HelpWindowsTest, ChooserAndAboutBoxShowEveryTextWhole) {
  CONVERTHELP(&owner_, *oSys_);
  CONVERTABOUT(*oSys_);
  for (const char* name : {"wHelp", "wAbout"}) {
    QWidget* window = TopLevel(name);
    ASSERT_NE(window, nullptr) << name;
    for (const std::string& fault : LayoutFaults(window)) ADD_FAILURE() << name << ": " << fault;
    window->close();
  }
}

TEST_F(HelpWindowsTest, AboutBoxShowsTheProductAndOpensLicenceAndAddress) {
  CONVERTABOUT(*oSys_);
  QWidget* about = TopLevel("wAbout");
  ASSERT_NE(about, nullptr);
  EXPECT_EQ(about->parentWidget(), nullptr);  // no dialog blocks it
  // The expected size is the 350 by 224 client area scaled by `LayoutScale` for this window.
  EXPECT_EQ(about->size(), LayoutScale::Of(about).ClientSize(350, 224));
  EXPECT_EQ(about->findChild<QLabel*>("laVersion")->text(), "Version " + QString::fromStdString(oSys_->cVersion));
  EXPECT_EQ(about->findChild<QLabel*>("laCopyright")->text(), QString::fromStdString(oSys_->cCopyright));
  EXPECT_FALSE(about->findChild<QLabel*>("imProduct")->pixmap().isNull());
  EXPECT_EQ(about->findChild<QLabel*>("laName")->font().pointSize(), oSys_->nFontSize * 2);

  about->findChild<QPushButton*>("btLicense")->click();
  EXPECT_EQ(ShownPage(), QUrl("qrc:/help/License.html"));
  emit about->findChild<QLabel*>("hlProduct")->linkActivated("product");
  ASSERT_EQ(addresses_.opened.size(), 1u);
  EXPECT_EQ(addresses_.opened[0], QUrl(QString::fromStdString(oSys_->cInfoAddr)));

  CONVERTABOUT(*oSys_);  // open: only raised
  about->move(200, 300);
  const QRect placed = about->geometry();
  about->findChild<QPushButton*>("btOk")->click();
  EXPECT_EQ(TopLevel("wAbout"), nullptr);
  // The window's centre is stored: if `placed` were x 200, y 300, 350 wide and 224 high, Row would
  // be 300 + 112 = 412 and Col 200 + 175 = 375.
  EXPECT_EQ(oSys_->hWindows.at("wAbout").Row, placed.y() + placed.height() / 2);
  EXPECT_EQ(oSys_->hWindows.at("wAbout").Col, placed.x() + placed.width() / 2);
}

// The type window is modal to its owner only: the About box opened while it
// is up takes a click.
TEST_F(HelpWindowsTest, TheTypeWindowLeavesTheAboutBoxUsable) {
  owner_.activateWindow();
  bool aboutClosed = false;
  Qt::WindowModality modality = Qt::NonModal;
  // This callback runs while `SELECTTYPE` below is blocked showing the type window; the type
  // window must be closed at the end of the callback for that call to return.
  WhenModalShown([&](QWidget* type) {
    modality = type->windowModality();
    CONVERTABOUT(*oSys_);
    QWidget* about = TopLevel("wAbout");
    ASSERT_NE(about, nullptr);
    // A real mouse click is used, which a modal block on the About box would stop; a direct
    // `click()` would not test that.
    QTest::mouseClick(about->findChild<QPushButton*>("btOk"), Qt::LeftButton);
    aboutClosed = TopLevel("wAbout") == nullptr;
    // Closes the About box if the click did not, so the remaining steps still run.
    if (!aboutClosed) about->close();
    type->close();
  });
  SELECTTYPE(&owner_, "Conversion Type and Subtype", *oSys_);
  // Window modality blocks only the owner's chain, not the parentless About box.
  EXPECT_EQ(modality, Qt::WindowModal);
  EXPECT_TRUE(aboutClosed);
}

}  // namespace
}  // namespace veltrana

#include "HelpWindowsTest.moc"
