/*
 * The help pages are Qt resources under :/help: HelpPagePath turns a topic into a page path, and
 * SHOWHELP checks that the page exists before showing it in one reused HelpViewer. The help
 * chooser and the About box are PlacedWindows, which are fixed in size, deleted when closed,
 * placed at a centre stored in oSys.hWindows under their name, and store that centre back when
 * they close. The viewer, the chooser and the About box are each held in a file-level QPointer. A
 * closed window is deleted and its pointer becomes null, so the next request builds a new one,
 * while a request for an open one only raises it.
 */
#include "HelpWindows.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QDialog>
#include <QFile>
#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <functional>

#include "VeltranaBack.h"
#include "WindowKit.h"

// The help pages are compiled into the program's static library; their
// resources are registered once, outside any namespace.
static void InitHelpResources() {
  // The function-local static runs Q_INIT_RESOURCE on the first call only; later calls find `done`
  // already set.
  static const bool done = [] {
    Q_INIT_RESOURCE(help);
    return true;
  }();
  (void)done;
}

namespace veltrana {
namespace {

void Exclaim(const std::string& text, std::string_view title) {
  CurrentPrompts().Message(text, title, Prompts::Icon::kExclamation, Prompts::Buttons::kOk, 1);
}

// False once the start-up check found no help pages.
bool helpRegistered = true;

// The help viewer: one top-level window with a text browser, reused for
// every request.
class HelpViewer final : public QWidget {
 public:
  HelpViewer() {
    setObjectName("wHelpViewer");
    setAttribute(Qt::WA_DeleteOnClose);
    resize(760, 560);
    browser_ = new QTextBrowser(this);
    browser_->setObjectName("tbHelpPage");
    browser_->setOpenExternalLinks(true);  // through QDesktopServices
    auto* contents = new QPushButton("&Contents", this);
    contents->setObjectName("btHelpContents");
    auto* back = new QPushButton("&Back", this);
    back->setObjectName("btHelpBack");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(contents);
    buttons->addWidget(back);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(browser_);
    // The empty topic maps to the Contents page in HelpPagePath.
    connect(contents, &QPushButton::clicked, this, [this] { Show(""); });
    connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    // Back follows the browser's history: it is enabled only while there is a page to go back to,
    // and it starts disabled below.
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    // The window title follows the title of the page shown.
    connect(browser_, &QTextBrowser::sourceChanged, this, [this] { setWindowTitle(browser_->documentTitle()); });
    back->setEnabled(false);
    (new KeyBindings(this))->Bind(Qt::Key_Escape, [this] { close(); });
  }

  // HelpPagePath gives ":/help/…", so prefixing "qrc" yields the "qrc:/help/….html" URL form that
  // QTextBrowser loads from resources.
  void Show(std::string_view topic) { browser_->setSource(QUrl("qrc" + HelpPagePath(topic))); }

 private:
  QTextBrowser* browser_;
};

QPointer<HelpViewer> viewer;
QPointer<QDialog> chooser;
QPointer<QDialog> aboutBox;

// Brings an open window to the front.
void Raise(QWidget* window) {
  window->show();
  window->raise();
  window->activateWindow();
}

// A fixed-size window of the program placed at its stored centre, which it
// stores again when it closes; `closing` runs first.
class PlacedWindow : public QDialog {
 public:
  PlacedWindow(QWidget* owner, const char* name, Sys& oSys, QSize size) : QDialog(owner), oSys_(oSys), name_(name) {
    setObjectName(QString::fromLatin1(name));
    setAttribute(Qt::WA_DeleteOnClose);
    DressWindow(this, oSys, oSys.cTitle);
    FixWindowSize(this, size.width(), size.height());
    keys = new KeyBindings(this);
  }

  void ShowAtStoredCentre() {
    // The window's name must have an entry in oSys.hWindows; that entry gives the centre row and
    // column.
    const Geometry& stored = oSys_.hWindows.at(name_);
    PlaceByCentre(this, stored.Row, stored.Col);
    show();
  }

  std::function<void()> closing;
  KeyBindings* keys;

 protected:
  // The centre is stored before `closing` runs, so a window opened from `closing` finds this one's
  // position already saved.
  void closeEvent(QCloseEvent* event) override {
    StoreCentre(this, oSys_.hWindows.at(name_));
    if (closing) closing();
    event->accept();
  }
  // Esc and the close box close the window through closeEvent, which
  // QDialog would route through reject() again.
  void reject() override { close(); }

 private:
  Sys& oSys_;
  std::string name_;
};

// The picture of the About box: the program's mark.
QPixmap ProductPicture() {
  QPixmap picture(72, 72);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(QColor(0xC8, 0x4B, 0x1E));
  painter.setPen(Qt::NoPen);
  painter.drawRoundedRect(picture.rect().adjusted(2, 2, -2, -2), 12, 12);
  painter.setPen(Qt::white);
  QFont font = painter.font();
  font.setPixelSize(40);
  font.setBold(true);
  painter.setFont(font);
  painter.drawText(picture.rect(), Qt::AlignCenter, QString::fromUtf8("\u0935"));  // व
  return picture;
}

}  // namespace

QString HelpPagePath(std::string_view topic) {
  QString page = Q(TrimItem(topic));
  if (page.isEmpty()) page = "Contents";
  // Backslashes in a topic become resource folder separators; for example "A\B" gives
  // ":/help/A/B.html".
  page.replace('\\', '/');
  return ":/help/" + page + ".html";
}

bool HelpPageExists(std::string_view topic) {
  // The resources must be registered before QFile::exists can see any ":/help" path.
  InitHelpResources();
  return QFile::exists(HelpPagePath(topic));
}

bool REGISTERHELP() {
  // The flag is kept, so once the contents page is missing, SHOWHELP reports every later request
  // without looking further.
  helpRegistered = HelpPageExists("");
  if (!helpRegistered) Exclaim("Help file " + U8(HelpPagePath("")) + " is not found!", "Warning");
  return helpRegistered;
}

void SHOWHELP(std::string_view topic) {
  // The topic's own page is checked too, so a missing topic reports its own path rather than the
  // contents page's.
  if (!helpRegistered || !HelpPageExists(topic)) {
    Exclaim("Cannot find help file " + U8(HelpPagePath(topic)), "Help");
    return;
  }
  if (!IsOpen(viewer)) {
    viewer = new HelpViewer;
    PlaceByCentre(viewer, 0, 0);
  }
  viewer->Show(topic);
  Raise(viewer);
}

QUrl AddressUrl(std::string_view address) {
  const QString text = Q(address);
  // A scheme is a letter followed by letters, digits, '+', '.' or '-' and then ':' at the very
  // start of the text.
  static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
  // Only text that has an '@' and no leading scheme is taken as a mail address; everything else is
  // passed to QUrl unchanged.
  const bool mail = text.contains('@') && !scheme.match(text).hasMatch();
  return QUrl(mail ? "mailto:" + text : text);
}

void OPENURL(std::string_view address) { QDesktopServices::openUrl(AddressUrl(address)); }

void CONVERTHELP(QWidget* owner, Sys& oSys) {
  if (IsOpen(chooser)) return Raise(chooser);
  auto* window = new PlacedWindow(owner, "wHelp", oSys, {330, 200});
  chooser = window;
  MakeFrame(window, "frOption", "Help", {50, 10, 220, 110});
  // The choice is shared by the three button handlers and the closing hook. It stays 0 when the
  // window is closed by Cancel, Esc or the close box.
  auto choice = std::make_shared<int>(0);  // the close box chooses nothing
  const std::string captions[] = {"&Contents        F1", oSys.cTitle + " &web page", "&About " + oSys.cTitle};
  QPushButton* current = nullptr;
  for (int n = 1; n <= 3; ++n) {
    const std::string name = "btButton" + std::to_string(n);
    // Buttons 1 to 3 sit at rows 25, 55 and 85, each 30 pixels below the last.
    QPushButton* button = MakeButton(window, name.c_str(), captions[n - 1], {60, 25 + 30 * (n - 1), 200, 25});
    QObject::connect(button, &QPushButton::clicked, window, [window, choice, n] {
      *choice = n;
      window->close();
    });
    // A stored nHelpOpt of 1 to 3 gives focus to the button chosen last time; any other value
    // leaves `current` null.
    if (n == oSys.nHelpOpt) current = button;
  }
  QPushButton* cancel = MakeButton(window, "btCancel", "&Cancel", {135, 130, 55, 25});
  QObject::connect(cancel, &QPushButton::clicked, window, &QWidget::close);
  window->keys->Bind(Qt::Key_Escape, [window] { window->close(); });
  window->keys->Bind(Qt::Key_F1, [] { SHOWHELP(); });
  // The hook captures oSys by reference, so oSys must outlive the window. The choice is stored
  // even when it is 0, so cancelling clears the last choice.
  window->closing = [&oSys, choice] {
    oSys.nHelpOpt = *choice;
    switch (*choice) {
      case 1: return SHOWHELP();
      case 2: return OPENURL(oSys.cInfoAddr);
      // The About box is opened from within the chooser's closeEvent, after the chooser has stored
      // its centre.
      case 3: return CONVERTABOUT(oSys);
      default: return;
    }
  };
  window->ShowAtStoredCentre();
  // With no last choice no button has the focus.
  if (current) {
    current->setFocus();
  } else {
    window->setFocus();
  }
}

void CONVERTABOUT(Sys& oSys) {
  if (IsOpen(aboutBox)) return Raise(aboutBox);
  // With no owner, the About box is a top-level window.
  auto* window = new PlacedWindow(nullptr, "wAbout", oSys, {350, 224});
  aboutBox = window;
  QLabel* picture = MakeLabel(window, "imProduct", "", {10, 10, 72, 72});
  picture->setPixmap(ProductPicture());
  QLabel* name = MakeLabel(window, "laName", oSys.cTitle, {100, 10, 210, 30});
  // The program name is drawn at twice the configured font size.
  SetFontSpec(name, oSys.cFontName, oSys.nFontSize * 2);
  MakeLabel(window, "laVersion", "Version " + oSys.cVersion, {100, 50, 210, 0});
  MakeLabel(window, "laCopyright", oSys.cCopyright, {100, 70, 210, 0});
  QLabel* link = MakeLabel(window, "hlProduct", "", {100, 90, 240, 0});
  link->setTextFormat(Qt::RichText);
  link->setText("<a href=\"product\" style=\"color:blue; text-decoration:underline\">Product information</a>");
  // The link's href is not read: activating the link always opens cInfoAddr.
  QObject::connect(link, &QLabel::linkActivated, window, [&oSys] { OPENURL(oSys.cInfoAddr); });
  QPushButton* license = MakeButton(window, "btLicense", "&License", {100, 115, 75, 20});
  QObject::connect(license, &QPushButton::clicked, window, [&oSys] { SHOWHELP(oSys.cLicHelp); });
  QPushButton* ok = MakeButton(window, "btOk", "&Ok", {145, 155, 55, 25});
  QObject::connect(ok, &QPushButton::clicked, window, &QWidget::close);
  // Return and Esc both close the box, as the Ok button does.
  window->keys->Bind(Qt::Key_Return, [window] { window->close(); });
  window->keys->Bind(Qt::Key_Escape, [window] { window->close(); });
  window->keys->Bind(Qt::Key_F1, [] { SHOWHELP(); });
  window->ShowAtStoredCentre();
  ok->setFocus();
}

}  // namespace veltrana
