#include "ExpandWindow.h"

#include <QCloseEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QMoveEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QTextDocument>
#include <algorithm>
#include <map>
#include <memory>

#include "FrontEnd.h"
#include "HelpWindows.h"
#include "TessaronU16.h"
#include "TextFiles.h"
#include "VeltranaBack.h"
#include "WindowServices.h"

namespace veltrana {
namespace {

// The smallest window whose layout keeps every control visible: the three
// buttons side by side and a text box of a few lines.
constexpr int kMinWidth = 300;
constexpr int kMinHeight = 200;

struct ExpandSpec {
  const char* name;
  const char* title;
};

ExpandSpec SpecOf(int number) {
  switch (number) {
    case kExpandInput: return {"wExpandIn", "Input text"};
    case kExpandOutput: return {"wExpandOut", "Output text"};
    default: return {"wExpandErr", "Error text"};
  }
}

// The chart topic of a window, fixed when it opens.
std::string ChartOf(int number, const Sys& oSys) {
  switch (number) {
    case kExpandInput:
    case kExpandError: return oSys.InChart();
    case kExpandOutput: return oSys.OutChart();
    default: return oSys.cChartHelp;
  }
}

// A menu item caption that names its key: the caption, a TAB, ten blanks
// and the key's name.
QString WithKey(const char* caption, const char* key) {
  return QString::fromLatin1(caption) + "\t          " + QString::fromLatin1(key);
}

// The wait cursor for the life of the object.
struct WaitCursor {
  WaitCursor() { CURSORBUSY(); }
  ~WaitCursor() { CURSORRESTORE(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

bool BlankBytes(std::string_view bytes) { return bytes.find_first_not_of(" \t\r\n") == std::string_view::npos; }

bool EndsInRtf(std::string_view name) {
  const size_t dot = name.rfind('.');
  return dot != std::string_view::npos && UpperCase(name.substr(dot)) == ".RTF";
}

// The encoding that a file form writes: its type, less the byte order mark.
int EncodingOf(int fileForm) {
  switch (fileForm) {
    case FILE_ASCII: return FILE_ANSI;
    case FILE_UTF8_NOMARK: return FILE_UTF8;
    case FILE_UTF16LE_NOMARK: return FILE_UTF16LE;
    case FILE_UTF16BE_NOMARK: return FILE_UTF16BE;
    default: return fileForm;
  }
}

// A text of one encoding in another; between the two orders of UTF-16 the
// very units, swapped.
std::string Reencoded(std::string_view text, int from, int to) {
  if (from == FILE_UTF16LE && to == FILE_UTF16BE) return tessaron::U16SWAP(text);
  return ConvertText(text, from, to, false);
}

// Writes a box's text to a text file in its file form, behind the form's
// byte order mark: a value not edited as the very bytes it came as (a run's
// output as the console writes it), an edited one encoded as the form
// asks. A text without a form, or one that its form of single bytes cannot
// hold, is written as UTF-16LE with its mark when it holds a character
// above U+00FF, else as ANSI. An .rtf file gets the box's RTF.
bool WriteBox(const RichTextBox& box, const std::string& file, Sys& oSys) {
  if (EndsInRtf(file)) return FILEWRITE(file, box.Value(BoxFormat::kRtf), oSys, true);
  if (const std::optional<int> form = box.FileForm()) {
    const std::string mark = IsMarkedType(*form) ? UNICODEBOF(*form) : "";
    const int encoding = EncodingOf(*form);
    if (const RichTextBox::Given* given = box.UneditedValue()) {
      const int from = FileTypeOf(given->format);
      if (from == encoding) return FILEWRITE(file, mark, *given->bytes, oSys, true);
      return FILEWRITE(file, mark, Reencoded(*given->bytes, from, encoding), oSys, true);
    }
    if (encoding == FILE_RTF) return FILEWRITE(file, box.Value(BoxFormat::kRtf), oSys, true);
    const std::string utf16 = box.Value(BoxFormat::kUtf16Le);
    if (encoding != FILE_ANSI || !ISUNICODE(utf16)) {
      return FILEWRITE(file, mark, Reencoded(utf16, FILE_UTF16LE, encoding), oSys, true);
    }
  }
  const std::string utf16 = box.Value(BoxFormat::kUtf16Le);
  if (ISUNICODE(utf16)) return FILEWRITE(file, UNICODEBOF(FILE_UTF16LE), utf16, oSys, true);
  return FILEWRITE(file, box.Value(BoxFormat::kAnsi), oSys, true);
}

// A copy of the settings for work off the window's thread, without the
// texts of the last run, which may be of many megabytes.
std::shared_ptr<Sys> SettingsCopy(Sys& oSys) {
  std::string texts[] = {std::move(oSys.cInBuff), std::move(oSys.cErrBuff), std::move(oSys.cOutBuff)};
  auto copy = std::make_shared<Sys>(oSys);
  oSys.cInBuff = std::move(texts[0]);
  oSys.cErrBuff = std::move(texts[1]);
  oSys.cOutBuff = std::move(texts[2]);
  return copy;
}

class ExpandWindow;
std::map<std::string, QPointer<ExpandWindow>> openWindows;

class ExpandWindow final : public QMainWindow {
 public:
  ExpandWindow(int number, Sys& oSys, RichTextBox* source, QWidget* owner)
      : QMainWindow(owner, Qt::Window),
        oSys_(oSys),
        source_(source),
        spec_(SpecOf(number)),
        chart_(ChartOf(number, oSys)),
        placement_(oSys.hWindows.at(spec_.name)) {
    setObjectName(spec_.name);
    setAttribute(Qt::WA_DeleteOnClose);
    DressWindow(this, oSys, spec_.title);
    setMinimumSize(LayoutScale::Of(this).ClientSize(kMinWidth, kMinHeight));
    BuildControls();
    BuildMenu();
    BindKeys();

    source->CopyContentTo(*ebExpandText);
    SetBoxFont(*ebExpandText, BoxFontOf(*source));
    connect(ebExpandText, &QTextEdit::textChanged, this, [this] { changed_ = true; });

    maximized_ = placement_.Max.value_or(false);
    resize(LayoutScale::Of(this).ClientSize(placement_.Width.value_or(0) * 2, placement_.Height.value_or(0) * 2));
    PlaceByCentre(this, placement_.Row, placement_.Col);
    if (maximized_) setWindowState(windowState() | Qt::WindowMaximized);
    Layout(maximized_);
  }

  RichTextBox* ebExpandText;

  // The program is ending: close without a question and without saving.
  void Drop() {
    dropped_ = true;
    close();
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QMainWindow::resizeEvent(event);
    if (!isMinimized()) Layout(isMaximized());
  }

  void moveEvent(QMoveEvent* event) override {
    QMainWindow::moveEvent(event);
    if (windowState() == Qt::WindowNoState) StoreCentre(this, placement_);
  }

  void closeEvent(QCloseEvent* event) override {
    if (!dropped_) EXPANDSAVE();
    event->accept();
  }

 private:
  void BuildControls() {
    auto* client = new QWidget(this);
    setCentralWidget(client);
    ebExpandText = new RichTextBox(client);
    ebExpandText->setObjectName("ebExpandText");
    ebExpandText->ShowTextsWhole();
    SetPlace(ebExpandText, {5, 0, 580, 420});
    btExit_ = MakeButton(client, "btExit", "&OK", {175, 425, 65, 25}, "Save changes and return to main window");
    btCancel_ =
        MakeButton(client, "btCancel", "&Cancel", {265, 425, 65, 25}, "Discard changes and return to main window");
    btHelp_ = MakeButton(client, "btHelp", "H&elp", {355, 425, 65, 25}, "Display help window");
    connect(btExit_, &QPushButton::clicked, this, [this] { Finish(true); });
    connect(btCancel_, &QPushButton::clicked, this, [this] { Finish(false); });
    connect(btHelp_, &QPushButton::clicked, this, [this] { SHOWHELP(oSys_.cExpandHelp); });
  }

  void BuildMenu() {
    QMenu* file = menuBar()->addMenu("&File");
    QAction* read = file->addAction("&Read from file...", this, [this] { EXPANDREAD(); });
    // A text that is still coming in is not replaced.
    connect(file, &QMenu::aboutToShow, this, [this, read] { read->setEnabled(!ebExpandText->Filling()); });
    file->addAction("&Write to file...", this, [this] { EXPANDWRITE(); });
    file->addSeparator();
    file->addAction(WithKey("&Save and exit", "Ctrl-Enter"), this, [this] { Finish(true); });
    file->addAction(WithKey("&Cancel and exit", "Esc"), this, [this] { Finish(false); });
    QMenu* format = menuBar()->addMenu("Fo&rmat");
    format->addAction("&Font...", this, [this] { EXPANDFONT(); });
    QMenu* help = menuBar()->addMenu("&Help");
    help->addAction(WithKey("&Contents", "F1"), this, [this] { SHOWHELP(oSys_.cExpandHelp); });
    help->addAction(WithKey("&Editing keys", "Shift-F1"), this, [this] { SHOWHELP(oSys_.cEditHelp); });
    help->addAction(WithKey("Ch&aracter chart", "Ctrl-F1"), this, [this] { SHOWHELP(chart_); });
    help->addSeparator();
    help->addAction("&About", this, [this] { CONVERTABOUT(oSys_); });
  }

  void BindKeys() {
    auto* keys = new KeyBindings(this);
    keys->Bind(Qt::CTRL | Qt::Key_Return, [this] { Finish(true); });
    keys->Bind(Qt::Key_Escape, [this] { Finish(false); });
    keys->Bind(Qt::Key_F1, [this] { SHOWHELP(oSys_.cExpandHelp); });
    keys->Bind(Qt::SHIFT | Qt::Key_F1, [this] { SHOWHELP(oSys_.cEditHelp); });
    keys->Bind(Qt::CTRL | Qt::Key_F1, [this] { SHOWHELP(chart_); });
  }

  // OK and Cancel: the question at the close is not asked.
  void Finish(bool save) {
    save_ = save;
    button_ = false;
    close();
  }

  // The text box fills the window above the button row; the buttons stay
  // centred. Sizes and places follow the window's design size (frame
  // included), which is never below the minimum.
  void Layout(bool max) {
    maximized_ = max;
    const QSize design = LayoutScale::Of(this).WindowSize(size());
    const int H = design.height();
    const int W = design.width();
    if (!max) {
      placement_.Height = H / 2;
      placement_.Width = W / 2;
      StoreCentre(this, placement_);
    }
    SetPlace(ebExpandText, {5, 0, W - 20, H - 95});
    const double middle = W / 2.0;
    SetPlace(btExit_, {static_cast<int>(middle - 125), H - 90, 65, 25});
    SetPlace(btCancel_, {static_cast<int>(middle - 35), H - 90, 65, 25});
    SetPlace(btHelp_, {static_cast<int>(middle + 55), H - 90, 65, 25});
  }

  // The file is read and its type found off the window's thread, on a copy
  // of the settings, so that the window stays alive with a large file.
  void EXPANDREAD() {
    if (ebExpandText->Filling()) return;
    const std::optional<std::string> file = CurrentPrompts().OpenFile("Read File", oSys_.cDefFolder, oSys_.aFileSpec);
    if (!file) return;
    struct Read {
      std::string bytes;
      int bufferType = FILE_ANSI;
      int typeFound = FILE_ANSI;
    };
    auto read = std::make_shared<Read>();
    const std::shared_ptr<Sys> settings = SettingsCopy(oSys_);
    {
      const WaitCursor wait;
      const bool ended = RunOffWindowThread([read, settings, name = *file] {
        read->bytes = FILEREAD(name, *settings, true);
        if (!BlankBytes(read->bytes)) read->bufferType = UNICODETYPE(read->bytes, &read->typeFound);
      });
      if (!ended) return;  // a conversion's stop asked meanwhile
    }
    oSys_.cDefFolder = settings->cDefFolder;
    if (BlankBytes(read->bytes)) {
      MSGSTOP("Cannot read text from \r\n" + *file + ".", spec_.title);
      return;
    }
    ebExpandText->SetValue(std::shared_ptr<const std::string>(read, &read->bytes), BoxFormatOf(read->bufferType));
    ebExpandText->SetFileForm(ReadFileForm(read->bufferType, read->typeFound));
  }

  void EXPANDWRITE() {
    const std::optional<std::string> file =
        CurrentPrompts().SaveFile("Write Text to File", oSys_.cDefFolder, oSys_.aFileSpec);
    if (!file) return;
    if (ISFILE(*file, oSys_) && !MSGOKCANCEL(*file + " already exists.\r\n\r\nReplace it?", spec_.title)) {
      return;
    }
    std::string failure;  // with the reason, taken before anything else can change it
    {
      const WaitCursor wait;
      if (!WriteBox(*ebExpandText, *file, oSys_)) failure = FileFailure("Cannot write text to", " \r\n", *file);
    }
    if (failure.empty()) {
      MSGINFO("Text written to \r\n" + *file + ".", spec_.title);
    } else {
      MSGSTOP(failure, spec_.title);
    }
  }

  void EXPANDFONT() {
    const std::optional<FontChoice> chosen = CurrentPrompts().ChooseFont(BoxFontOf(*ebExpandText));
    if (chosen && chosen->name && !chosen->name->empty()) SetBoxFont(*ebExpandText, *chosen);
  }

  // Every close: the question when the close box ends an edited window,
  // the text and font back into the source box when saved (a source box
  // that has gone with its window takes nothing), and the geometry.
  void EXPANDSAVE() {
    if (changed_ && button_ && MSGYESNO("Save changes?", spec_.title)) save_ = true;
    if (save_ && source_) {
      ebExpandText->MoveContentTo(*source_);
      SetBoxFont(*source_, BoxFontOf(*ebExpandText));
    }
    if (!maximized_) {
      const QSize design = LayoutScale::Of(this).WindowSize(size());
      placement_.Height = design.height() / 2;
      placement_.Width = design.width() / 2;
      StoreCentre(this, placement_);
    }
    placement_.Max = maximized_;
    oSys_.hWindows.set(spec_.name, placement_);
  }

  Sys& oSys_;
  QPointer<RichTextBox> source_;
  ExpandSpec spec_;
  std::string chart_;
  Geometry placement_;
  bool maximized_ = false;
  bool changed_ = false;
  bool button_ = true;
  bool save_ = false;
  bool dropped_ = false;
  QPushButton* btExit_ = nullptr;
  QPushButton* btCancel_ = nullptr;
  QPushButton* btHelp_ = nullptr;
};

}  // namespace

void EXPANDEDIT(int number, Sys& oSys, RichTextBox* source, QWidget* owner) {
  const ExpandSpec spec = SpecOf(number);
  if (QPointer<ExpandWindow>& open = openWindows[spec.name]; IsOpen(open)) {
    open->show();
    open->raise();
    open->activateWindow();
    return;
  }
  auto* window = new ExpandWindow(number, oSys, source, owner);
  openWindows[spec.name] = window;
  window->show();
  window->activateWindow();
}

void DROPEXPANDED() {
  for (auto& [name, window] : openWindows) {
    if (window) window->Drop();
  }
}

FontChoice BoxFontOf(const RichTextBox& box) {
  const QFont font = box.font();
  return {box.FontName(),
          box.FontPoints() > 0 ? box.FontPoints() : font.pointSize(),
          font.bold(),
          font.italic(),
          box.palette().color(QPalette::Text),
          font.underline(),
          font.strikeOut()};
}

void SetBoxFont(RichTextBox& box, const FontChoice& choice) {
  box.SetFontSpec(choice.name, choice.points);
  QFont font = box.font();
  font.setBold(choice.bold);
  font.setItalic(choice.italic);
  font.setUnderline(choice.underline);
  font.setStrikeOut(choice.strikeOut);
  box.setFont(font);
  QPalette palette = box.palette();
  if (choice.colour.isValid()) palette.setColor(QPalette::Text, choice.colour);
  box.setPalette(palette);
}

}  // namespace veltrana
