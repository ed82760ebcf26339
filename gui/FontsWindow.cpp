#include "FontsWindow.h"

#include <QCloseEvent>
#include <QGlyphRun>
#include <QPointer>
#include <QProxyStyle>
#include <QRawFont>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <vector>

#include "FrontEnd.h"
#include "HelpWindows.h"
#include "WindowKit.h"

namespace veltrana {
namespace {

// clang-format off
constexpr const char* kPageCaptions[] = {
    "Roman, Cyrillic, Unicode &Devanagari", "&Indic Unicode", "Southeast &Asian Unicode",
    "&Remington 1", "R&emington 2", "&Morvanta", "&Sanskrit 9x",
};
// clang-format on

constexpr FontKeyRow kFontKeys[] = {
    {"Ansi", 1, "ANSI", false},
    {"UDev", 1, "Unicode Devanagari", true, U'\u0915'},
    {"UTra", 1, "Unicode romanization", false, U'\u1E63'},
    {"UCyr", 1, "Unicode cyrillization", false, U'\u0416'},
    {"UBen", 2, "Unicode Bengali", true, U'\u0995'},
    {"UGur", 2, "Unicode Gurmukhi", true, U'\u0A15'},
    {"UGuj", 2, "Unicode Gujarati", true, U'\u0A95'},
    {"UOri", 2, "Unicode Oriya (Odia)", true, U'\u0B15'},
    {"UTam", 2, "Unicode Tamil", true, U'\u0B95'},
    {"UGra", 2, "Unicode Grantha", true, U'\U00011315'},
    {"UTel", 2, "Unicode Telugu", true, U'\u0C15'},
    {"UKan", 2, "Unicode Kannada", true, U'\u0C95'},
    {"UMal", 2, "Unicode Malayalam", true, U'\u0D15'},
    {"USin", 3, "Unicode Sinhala", true, U'\u0D9A'},
    {"UTha", 3, "Unicode Thai", true, U'\u0E01'},
    {"UTib", 3, "Unicode Tibetan", true, U'\u0F40'},
    {"UMya", 3, "Unicode Myanmar", true, U'\u1000'},
    {"UKhm", 3, "Unicode Khmer", true, U'\u1780'},
    {"UBal", 3, "Unicode Balinese", true, U'\u1B13'},
    {"RDev", 4, "DevLys 010", true},
    {"RK01", 4, "Kruti Dev 010", true},
    {"RK04", 4, "Kruti Dev 040", true},
    {"RK05", 4, "Kruti Dev 055", true},
    {"RK06", 4, "Kruti Dev 060", true},
    {"RK07", 4, "Kruti Dev 070", true},
    {"RK08", 4, "Kruti Dev 080", true},
    {"RK09", 4, "Kruti Dev 090", true},
    {"RK10", 5, "Kruti Dev 100", true},
    {"RK12", 5, "Kruti Dev 120", true},
    {"RK13", 5, "Kruti Dev 130", true},
    {"RKri", 5, "Krishna", true},
    {"RAgr", 5, "Agra", true},
    {"SDev", 6, "Morvanta Devanagari", true},
    {"STra", 6, "Morvanta romanization", true},
    {"9Dev", 7, "Sanskrit 99 Devanagari", true},
    {"9Tra", 7, "Sanskrit 99 romanization", true},
    {"8Dev", 7, "Sanskrit 98 Devanagari", true},
    {"8Tra", 7, "Sanskrit 98 romanization", true},
};
static_assert(std::size(kFontKeys) == 38);

constexpr int kPages = static_cast<int>(std::size(kPageCaptions));
// The rows of the groups count from the top of the tab control, whose
// pages start below its tab row.
constexpr int kTabRowHeight = 25;

// The design size of the window and of its tab control, and the row of its
// buttons.
constexpr int kWindowWidth = 590;
constexpr int kWindowHeight = 734;
constexpr int kTabsWidth = 565;
constexpr int kTabsHeight = 645;
constexpr int kButtonRow = 665;
// The least height of the tab control on a small screen: its tab row and
// two groups.
constexpr int kSmallestTabsHeight = 180;
// The room on either side of a tab's caption, in design pixels.
constexpr int kTabPadding = 6;

// The application's style with a tab bar's padding of its own.
class TabPaddingStyle final : public QProxyStyle {
 public:
  explicit TabPaddingStyle(int padding) : padding_(padding) {}

  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    if (metric == PM_TabBarTabHSpace) return 2 * padding_;
    return QProxyStyle::pixelMetric(metric, option, widget);
  }

 private:
  int padding_;
};

std::string SelectTip(const FontKeyRow& row) {
  if (std::string_view(row.key) == "Ansi") return "Select default general purpose ANSI font";
  return "Select default " + std::string(row.what) + " font";
}

std::string Named(const char* prefix, const FontKeyRow& row, const char* suffix) {
  return prefix + std::string(row.key) + suffix;
}

// The controls of one font key.
struct FontGroup {
  const FontKeyRow* row;
  QGroupBox* frame;
  QLineEdit* name;
  QLineEdit* size;
  QPushButton* select;
  QCheckBox* use;  // nullptr for a key without a suggested font
};

class FontsWindow final : public QWidget {
 public:
  FontsWindow(QWidget* owner, Sys& oSys, std::function<void()> closed)
      : QWidget(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
        oSys_(oSys),
        closed_(std::move(closed)),
        working_(oSys.hFonts) {
    setObjectName("wFonts");
    setAttribute(Qt::WA_DeleteOnClose);
    DressWindow(this, oSys, "Default fonts");
    std::vector<QWidget*> pages = AddTabs();
    // The seven captions show on one row: when they need more than the
    // design's width, the window, its tab control and its frames grow by
    // what is missing, and the buttons stay centred.
    wider_ = std::max(
        0, static_cast<int>(std::ceil(LayoutScale::Of(this).DesignX(tabs_->minimumSizeHint().width()))) - kTabsWidth);
    const int shorter = FitToScreen(owner);
    // A page that scrolls has its scroll bar beside its frames.
    const int scrollBar = shorter == 0 ? 0
                                       : static_cast<int>(std::ceil(LayoutScale::Of(this).DesignX(
                                             style()->pixelMetric(QStyle::PM_ScrollBarExtent))));
    FixWindowSize(this, kWindowWidth + wider_ + scrollBar, kWindowHeight - shorter);
    SetPlace(tabs_, {10, 10, kTabsWidth + wider_ + scrollBar, kTabsHeight - shorter});
    std::vector<int> groupsOnPage(kPages, 0);
    for (const FontKeyRow& row : kFontKeys) {
      const int position = groupsOnPage[row.page - 1]++;
      groups_.push_back(AddGroup(pages[row.page - 1], row, 50 + 65 * position - kTabRowHeight));
    }
    for (QWidget* page : pages) FitPage(page);
    const Geometry& stored = oSys.hWindows.at("wFonts");
    tabs_->setCurrentIndex(std::clamp(stored.Page.value_or(1), 1, kPages) - 1);

    const int centred = (wider_ + scrollBar) / 2;
    const int buttonRow = kButtonRow - shorter;
    QPushButton* ok = MakeButton(this, "btOk", "&OK", {155 + centred, buttonRow, 70, 25}, "Save changes and exit");
    QPushButton* cancel =
        MakeButton(this, "btCancel", "&Cancel", {255 + centred, buttonRow, 70, 25}, "Discard changes and exit");
    QPushButton* help = MakeButton(this, "btHelp", "&Help", {355 + centred, buttonRow, 70, 25}, "Display help window");
    connect(ok, &QPushButton::clicked, this, [this] { Accept(); });
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    connect(help, &QPushButton::clicked, this, [this] { SHOWHELP(oSys_.cFontsHelp); });
    auto* keys = new KeyBindings(this);
    keys->Bind(Qt::Key_Return, [this] { Accept(); });
    keys->Bind(Qt::Key_Escape, [this] { close(); });
    keys->Bind(Qt::Key_F1, [this] { SHOWHELP(oSys_.cFontsHelp); });
    PlaceByCentre(this, stored.Row, stored.Col);
    ok->setFocus();
  }

 protected:
  // A page's accelerator shows the page with the focus on the tab row; the
  // arrow keys then move among the pages and TAB into the page.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == tabs_->tabBar() && event->type() == QEvent::Shortcut) {
      tabs_->tabBar()->setFocus(Qt::ShortcutFocusReason);
    }
    return QWidget::eventFilter(watched, event);
  }

  // Every close stores the window's centre and page and saves the settings.
  void closeEvent(QCloseEvent* event) override {
    Geometry& stored = oSys_.hWindows.at("wFonts");
    StoreCentre(this, stored);
    stored.Page = tabs_->currentIndex() + 1;
    oSys_.Write();
    event->accept();
    if (closed_) closed_();
  }

 private:
  // The design pixels the window must be shorter than its design to fit
  // the room of the owner's screen, 0 where it fits; the pages then scroll.
  int FitToScreen(const QWidget* owner) const {
    const QRect room = ScreenRoom(owner ? owner : this);
    const int height = LayoutScale::Of(this).ClientSize(kWindowWidth, kWindowHeight).height();
    if (room.isEmpty() || height <= room.height()) return 0;
    const int missing = static_cast<int>(std::ceil(LayoutScale::Of(this).DesignY(height - room.height())));
    return std::min(missing, kTabsHeight - kSmallestTabsHeight);
  }

  // A page's content as large as its groups, and scrolled where the page
  // is smaller.
  static void FitPage(QWidget* content) {
    const QRect used = content->childrenRect();
    const LayoutScale scale = LayoutScale::Of(content);
    content->resize(used.right() + 1 + scale.X(10), used.bottom() + 1 + scale.Y(10));
  }

  // The tab control with its seven pages; its tabs are as wide as their
  // captions with a narrow padding, and never scroll. Each page scrolls its
  // groups where the window is shorter than its design.
  std::vector<QWidget*> AddTabs() {
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName("tFonts");
    auto* style = new TabPaddingStyle(LayoutScale::Of(this).X(kTabPadding));
    style->setParent(tabs_);
    tabs_->tabBar()->setStyle(style);
    tabs_->setUsesScrollButtons(false);
    tabs_->setElideMode(Qt::ElideNone);
    tabs_->tabBar()->installEventFilter(this);
    std::vector<QWidget*> pages;
    for (const char* caption : kPageCaptions) {
      auto* scroll = new QScrollArea;
      scroll->setFrameShape(QFrame::NoFrame);
      scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      scroll->setFocusPolicy(Qt::NoFocus);
      tabs_->addTab(scroll, QString::fromUtf8(caption));
      pages.push_back(new QWidget);
      scroll->setWidget(pages.back());
    }
    return pages;
  }

  FontGroup AddGroup(QWidget* page, const FontKeyRow& row, int R) {
    const Font& font = working_.at(row.key);
    FontGroup group{&row, nullptr, nullptr, nullptr, nullptr, nullptr};
    group.frame = MakeFrame(page, Named("fr", row, "Font").c_str(), FrameCaption(row), {10, R, 540 + wider_, 55});
    MakeLabel(page, Named("la", row, "FontName").c_str(), "Name", {20, R + 20, 30, 22});
    group.name = MakeTextBox(page, Named("tb", row, "FontName").c_str(), font.Name.value_or(""), {60, R + 20, 170, 22});
    group.name->setReadOnly(true);
    connect(group.name, &QLineEdit::textChanged, this, [group] { ShowFontInUse(group); });
    MakeLabel(page, Named("la", row, "FontSize").c_str(), "Size", {240, R + 20, 30, 22});
    group.size =
        MakeTextBox(page, Named("tb", row, "FontSize").c_str(), std::to_string(font.Size), {275, R + 20, 30, 22});
    group.size->setReadOnly(true);
    group.size->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), group.size));
    group.select =
        MakeButton(page, Named("btBrow", row, "Font").c_str(), "Select", {320, R + 20, 60, 22}, SelectTip(row));
    connect(group.select, &QPushButton::clicked, this, [this, group] { Select(group); });
    // The font dialog gives the focus back to Select: Enter then takes the
    // fonts, as everywhere in the window but on Cancel and Help.
    LeaveEnterToWindow(group.select);
    if (row.suggested) {
      const std::string suggested = Suggested(row);
      group.use = MakeCheckBox(page, Named("cb", row, "Font").c_str(), "Use " + suggested,
                               font.Name && *font.Name == suggested, {390, R + 20, 240, 22});
      group.use->setToolTip(Q("Set font name for " + std::string(row.what) + " to " + suggested));
      group.select->setEnabled(!group.use->isChecked());
      connect(group.use, &QCheckBox::toggled, this, [this, group](bool on) { UseSuggested(group, on); });
    }
    ShowFontInUse(group);
    return group;
  }

  static std::string FrameCaption(const FontKeyRow& row) { return "Default " + std::string(row.what) + " font"; }

  // A font that is not installed is drawn in another: the frame says which.
  static void ShowFontInUse(const FontGroup& group) {
    const std::string name = U8(group.name->text());
    std::string caption = FrameCaption(*group.row);
    if (!name.empty() && !FontInstalled(name)) {
      caption += " (not installed: shown in " + U8(FamilyInUse(group.row->key, name)) + ")";
    }
    group.frame->setTitle(Q(caption));
  }

  std::string Suggested(const FontKeyRow& row) const {
    const std::optional<std::string>* suggestion = oSys_.hSysFonts.find(row.key);
    return suggestion && *suggestion ? **suggestion : std::string();
  }

  // The font dialog takes the name and size of the key's boxes and gives
  // back name and size only.
  void Select(const FontGroup& group) {
    FontChoice start;
    if (!group.name->text().isEmpty()) start.name = U8(group.name->text());
    start.points = group.size->text().toInt();
    const std::optional<FontChoice> chosen = CurrentPrompts().ChooseFont(start);
    if (!chosen || !chosen->name || chosen->name->empty()) return;
    const bool useSuggested = group.use && group.use->isChecked();
    group.name->setText(Q(useSuggested ? Suggested(*group.row) : *chosen->name));
    group.size->setText(QString::number(chosen->points));
  }

  void UseSuggested(const FontGroup& group, bool on) {
    if (on) group.name->setText(Q(Suggested(*group.row)));
    group.select->setEnabled(!on);
  }

  void Accept() {
    CURSORBUSY();
    for (const FontGroup& group : groups_) {
      Font& font = working_.at(group.row->key);
      const QString name = group.name->text();
      font.Name = name.isEmpty() ? std::nullopt : std::optional<std::string>(U8(name));
      font.Size = group.size->text().toInt();
    }
    oSys_.hFonts = working_;
    CURSORRESTORE();
    close();
  }

  Sys& oSys_;
  std::function<void()> closed_;
  OrderedMap<std::string, Font> working_;
  QTabWidget* tabs_ = nullptr;
  // Design pixels the window is wider than its design, for the captions of
  // its tabs.
  int wider_ = 0;
  std::vector<FontGroup> groups_;
};

QPointer<FontsWindow> fontsWindow;

}  // namespace

std::span<const FontKeyRow> FontKeyRows() { return kFontKeys; }

namespace {

// A letter of the key's script; 0 for a key of Latin text or of no script.
char32_t LetterOf(std::string_view key) {
  const auto row = std::ranges::find_if(kFontKeys, [key](const FontKeyRow& each) { return each.key == key; });
  return row == std::end(kFontKeys) ? 0 : row->letter;
}

// The font that draws the letter where the named font is asked for: that
// font where it has the letter, else the one the font system falls back
// to.
std::optional<QRawFont> FontDrawing(char32_t letter, std::string_view name) {
  QFont font;
  font.setFamily(Q(name));
  QTextLayout layout(QString::fromUcs4(&letter, 1), font);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  const QList<QGlyphRun> runs = layout.glyphRuns();
  if (runs.isEmpty()) return std::nullopt;
  return runs.front().rawFont();
}

}  // namespace

QString FamilyInUse(std::string_view key, std::string_view name) {
  const char32_t letter = LetterOf(key);
  const std::optional<QRawFont> font = letter == 0 ? std::nullopt : FontDrawing(letter, name);
  return font ? font->familyName() : FamilyInUse(name);
}

std::optional<std::string> InstalledFontFor(std::string_view key, const std::optional<std::string>& wanted) {
  const QString family = FamilyInUse(key, wanted.value_or(""));
  if (family.isEmpty() || !FontInstalled(U8(family))) return std::nullopt;
  const char32_t letter = LetterOf(key);
  if (!QRawFont::fromFont(QFont(family)).supportsCharacter(letter == 0 ? U'A' : letter)) return std::nullopt;
  return U8(family);
}

void CONVERTFONTS(QWidget* owner, Sys& oSys, std::function<void()> closed) {
  if (IsOpen(fontsWindow)) {
    fontsWindow->raise();
    fontsWindow->activateWindow();
    return;
  }
  fontsWindow = new FontsWindow(owner, oSys, std::move(closed));
  fontsWindow->show();
  fontsWindow->activateWindow();
}

}  // namespace veltrana
