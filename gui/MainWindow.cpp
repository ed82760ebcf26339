#include "MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cmath>

#include "ConversionRun.h"
#include "ExpandWindow.h"
#include "FontsWindow.h"
#include "FrontEnd.h"
#include "HelpWindows.h"
#include "TypeDialogs.h"
#include "VeltranaBack.h"
#include "VeltranaConvert.h"
#include "WindowServices.h"

namespace veltrana {

namespace {

constexpr int kMinWidth = 400;
constexpr int kMinHeight = 420;
constexpr const char* kStartStatus = "See Help/About for version, copyright, and terms";

// The names, captions and tooltips of one pane, and its first frame row.
struct PaneSpec {
  const char* frame;
  const char* caption;
  const char* choice;
  const char* fileBox;
  const char* browse;
  const char* browseTip;
  const char* textBox;
  const char* expand;
  const char* expandTip;
  const char* dialogTitle;
  bool saveDialog;
  int row;
};

// The panes in the window's order: input, errors, output.
const PaneSpec kPaneSpecs[] = {
    {"frInput", "Input   F3", "rgInType", "tbInputFile", "btBrowInput", "Browse your computer to choose an input file",
     "ebInputText", "btExpandInput", "View, edit, and import input text in an expanded window", "Input File", false,
     70},
    {"frError", "Errors   F4", "rgErrType", "tbErrorFile", "btBrowError",
     "Browse your computer to choose an error file", "ebErrorText", "btExpandError",
     "View, edit, and save error text in an expanded window", "Error File", true, 175},
    {"frOutput", "Output   F5", "rgOutType", "tbOutputFile", "btBrowOutput",
     "Browse your computer to choose an output file", "ebOutputText", "btExpandOutput",
     "View, edit, and save output text in an expanded window", "Output File", true, 280},
};

// The default folder a file name gives: its root and folder.
std::string FolderOf(std::string_view path) { return PATHPARSE(path)[PATH_ROOTFOLDER]; }

void SetBoxFont(RichTextBox* box, const Sys& oSys, const std::string& key) {
  const Font& font = oSys.hFonts.at(key);
  box->SetFontSpec(font.Name, font.Size);
}

}  // namespace

MainWindow::MainWindow(Sys& oSys_, std::string_view argument) : oSys(oSys_) {
  BuildControls();
  ConnectHandlers();
  StartUp(argument);
}

// The window with the controls at their first places, the status bar and
// the boxes' fonts.
void MainWindow::BuildControls() {
  setObjectName("wMain");
  DressWindow(this, oSys, oSys.cTitle);
  setMinimumSize(LayoutScale::Of(this).ClientSize(kMinWidth, kMinHeight));
  setAcceptDrops(true);

  auto* client = new QWidget(this);
  setCentralWidget(client);
  frConvType = MakeFrame(client, "frConvType", "Conversion type and subtype   F2", {10, 10, 590, 50});
  laConvType = MakeElidingLabel(client, "laConvType", "", {20, 30, 500, 0});
  btSelectType = MakeButton(client, "btSelectType", "Select", {530, 30, 60, 22},
                            "Choose conversion type and subtype in an expanded window");
  const Pane input = MakePane(client, 0, oSys.aInTypes, oSys.nInMode, oSys.cInFile);
  const Pane error = MakePane(client, 1, oSys.aErrTypes, oSys.nErrMode, oSys.cErrFile);
  const Pane output = MakePane(client, 2, oSys.aOutTypes, oSys.nOutMode, oSys.cOutFile);
  std::tie(frInput, rgInType, tbInputFile, btBrowInput, ebInputText, btExpandInput) =
      std::tie(input.frame, input.choice, input.fileBox, input.browse, input.textBox, input.expand);
  std::tie(frError, rgErrType, tbErrorFile, btBrowError, ebErrorText, btExpandError) =
      std::tie(error.frame, error.choice, error.fileBox, error.browse, error.textBox, error.expand);
  std::tie(frOutput, rgOutType, tbOutputFile, btBrowOutput, ebOutputText, btExpandOutput) =
      std::tie(output.frame, output.choice, output.fileBox, output.browse, output.textBox, output.expand);
  panes_ = {input, error, output};
  btConvert = MakeButton(client, "btConvert", "&Convert", {10, 380, 70, 25}, "Convert input to output");
  btCycle = MakeButton(client, "btCycle", "C&ycle F6", {150, 380, 70, 25}, "Swap input and output");
  btFonts = MakeButton(client, "btFonts", "F&onts F7", {270, 380, 70, 25}, "Program settings");
  btHelp = MakeButton(client, "btHelp", "&Help", {400, 380, 70, 25}, "Display help menu");
  btExit = MakeButton(client, "btExit", "Ex&it", {530, 380, 70, 25}, "Exit this program");

  STATUSITEM = new ElidingLabel(this);
  STATUSITEM->setObjectName("STATUSITEM");
  statusBar()->setObjectName("StatusBar");
  statusBar()->setSizeGripEnabled(true);
  statusBar()->addWidget(STATUSITEM, 1);
  STATUSNOTE = new QLabel(this);
  STATUSNOTE->setObjectName("STATUSNOTE");
  statusBar()->addPermanentWidget(STATUSNOTE);
  SetStatusItem(STATUSITEM);
  SetMainWindow(this);
  keys_ = new KeyBindings(this);

  SetBoxFonts();
}

void MainWindow::SetBoxFonts() {
  SetBoxFont(ebInputText, oSys, oSys.cInFont);
  SetBoxFont(ebErrorText, oSys, "Ansi");
  SetBoxFont(ebOutputText, oSys, oSys.cOutFont);
  const std::optional<std::string>& name = oSys.hFonts.at(oSys.cOutFont).Name;
  if (!name || FontInstalled(*name) || std::ranges::count(missingFontsTold_, *name)) return;
  missingFontsTold_.push_back(*name);
  missingFontNote_ = "Font " + *name + " not installed";
  missingFontTip_ = "The output font " + *name + " is not installed; the output shows in " +
                    U8(FamilyInUse(oSys.cOutFont, *name)) + ".";
}

void MainWindow::ConnectHandlers() {
  for (const Pane& pane : panes_) Connect(pane);
  // The focus to give back when the window returns from a run, a dialog or
  // a message box; focus that falls somewhere while the window is busy or
  // inactive is not the user's.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (now && now->window() == this && isActiveWindow() && !busy_) lastFocus_ = now;
  });
  qApp->installEventFilter(this);
  connect(ebInputText, &QTextEdit::textChanged, this, [this] { SetStatus(""); });
  connect(btSelectType, &QPushButton::clicked, this, [this] { SelectType(); });
  connect(btConvert, &QPushButton::clicked, this, [this] { CONVERTBUTTON(true); });
  connect(btCycle, &QPushButton::clicked, this, [this] { Swap(); });
  connect(btFonts, &QPushButton::clicked, this, [this] { Fonts(); });
  connect(btHelp, &QPushButton::clicked, this, [this] { CONVERTHELP(this, oSys); });
  connect(btExit, &QPushButton::clicked, this, [this] { MAINEXIT(true); });
}

// The stored geometry, the command-line input file name, the enabled
// controls and the idle keys.
void MainWindow::StartUp(std::string_view argument) {
  // The stored geometry: centre row and column, half height and width.
  placement_ = oSys.hWindows.at("wMain");
  maximized_ = placement_.Max.value_or(false);
  resize(LayoutScale::Of(this).ClientSize(placement_.Width.value_or(0) * 2, placement_.Height.value_or(0) * 2));
  PlaceByCentre(this, placement_.Row, placement_.Col);

  CONVTYPELABEL(oSys);
  laConvType->SetWholeText(Q(oSys.cSubType));
  if (!argument.empty()) {
    rgInType->SetValue(kFile);
    tbInputFile->setText(Q(argument));
  }
  if (!tbInputFile->text().isEmpty()) oSys.cDefFolder = FolderOf(U8(tbInputFile->text()));
  SETCONTROLS();
  IDLEKEYS();
  btConvert->setFocus();
  lastFocus_ = btConvert;
  SetStatus(kStartStatus);
  if (maximized_) setWindowState(windowState() | Qt::WindowMaximized);
  MAINLAYOUT(maximized_);
}

MainWindow::Pane MainWindow::MakePane(QWidget* client, int position, const List<std::string>& choices, int mode,
                                      const std::string& fileName) {
  const PaneSpec& spec = kPaneSpecs[position];
  const int row = spec.row;
  Pane pane{};
  pane.frame = MakeFrame(client, spec.frame, spec.caption, {10, row, 590, 95});
  pane.choice = new RadioGroup(client, spec.choice, choices, mode, 20, row + 15, 45, 30);
  pane.fileBox = MakeTextBox(client, spec.fileBox, fileName, {70, row + 15, 450, 22});
  pane.browse = MakeButton(client, spec.browse, "Browse", {530, row + 15, 60, 22}, spec.browseTip);
  pane.textBox = new RichTextBox(client);
  pane.textBox->setObjectName(spec.textBox);
  SetPlace(pane.textBox, {70, row + 45, 450, 40});
  pane.expand = MakeButton(client, spec.expand, "Expand", {530, row + 45, 60, 22}, spec.expandTip);
  pane.dialogTitle = spec.dialogTitle;
  pane.saveDialog = spec.saveDialog;
  return pane;
}

// A change of a pane's choice, file box or text clears the status text; a
// change of the choice also enables the panes anew.
void MainWindow::Connect(const Pane& pane) {
  connect(pane.choice, &RadioGroup::changed, this, [this] {
    SetStatus("");
    SETCONTROLS();
  });
  connect(pane.fileBox, &QLineEdit::textChanged, this, [this] { SetStatus(""); });
  connect(pane.browse, &QPushButton::clicked, this, [this, &pane] { Browse(pane); });
  connect(pane.expand, &QPushButton::clicked, this, [this, &pane] { Expand(pane); });
}

void MainWindow::SetStatus(std::string_view text) { STATUSITEM->SetWholeText(Q(text)); }

void MainWindow::TakeChoices() {
  oSys.lInFile = panes_[0].IsFile();
  oSys.lErrFile = panes_[1].IsFile();
  oSys.lOutFile = panes_[2].IsFile();
}

void MainWindow::EnablePane(const Pane& pane, bool on) {
  pane.fileBox->setEnabled(on && pane.IsFile());
  pane.browse->setEnabled(on && pane.IsFile());
  pane.textBox->setEnabled(on && !pane.IsFile());
  pane.expand->setEnabled(on && !pane.IsFile());
}

void MainWindow::SETCONTROLS() {
  TakeChoices();
  CONVERTFORMAT(oSys);
  for (const Pane& pane : panes_) EnablePane(pane, true);
  SetBoxFont(ebInputText, oSys, oSys.cInFont);
}

void MainWindow::MAINSWITCH(bool on) {
  if (closing) return;  // the window is gone: the abandoned run changes nothing
  TakeChoices();
  QWidget* const switched[] = {frConvType, laConvType, btSelectType, btCycle, btFonts, btHelp};
  for (QWidget* control : switched) control->setEnabled(on);
  for (const Pane& pane : panes_) {
    pane.frame->setEnabled(on);
    pane.choice->setEnabled(on);
    EnablePane(pane, on);
  }
  if (on) TakeWaitingDrop();
}

// A drop that arrived during a run or a swap, taken when it has ended; the
// status text that the run or swap left stays.
void MainWindow::TakeWaitingDrop() {
  if (!pendingDrop_) return;
  const QString status = STATUSITEM->WholeText();
  MAINDROP(*std::exchange(pendingDrop_, std::nullopt));
  STATUSITEM->SetWholeText(status);
}

// The layout follows sizing, restoring and maximizing; minimizing keeps
// the flag and the geometry of the window as it was.
void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  if (!isMinimized()) MAINLAYOUT(isMaximized());
}

// A move of the restored window changes the centre to store, as a size
// change does.
void MainWindow::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  if (windowState() == Qt::WindowNoState) StoreCentre(this, placement_);
}

void MainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange && !isMinimized()) MAINLAYOUT(isMaximized());
  // Qt gives an activated window's focus to its first control when the one
  // that had it was disabled meanwhile; the focus goes back once Qt is done.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && !busy_) {
    QTimer::singleShot(0, this, [this] {
      if (!busy_ && isActiveWindow()) ReturnFocus();
    });
  }
}

// While a run has the panes disabled, text keys for this window are held
// (Esc, the one key of a run, and the keys with Ctrl or Alt act as ever).
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || !running || closing || !watched->isWidgetType() ||
      static_cast<QWidget*>(watched)->window() != this) {
    return false;
  }
  const auto* key = static_cast<QKeyEvent*>(event);
  const bool text = !key->text().isEmpty() && key->text().front().isPrint() &&
                    !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
  if (!text) return false;
  heldKeys_.emplace_back(key->text(), key->modifiers());
  return true;
}

void MainWindow::ReturnFocus() {
  QWidget* target = lastFocus_;
  if (!target || !target->isEnabled() || !target->isVisible()) {
    target = ebInputText->isEnabled() ? static_cast<QWidget*>(ebInputText) : tbInputFile;
  }
  if (target->isEnabled() && QApplication::focusWidget() != target) target->setFocus(Qt::OtherFocusReason);
}

void MainWindow::ReplayHeldKeys() {
  QWidget* target = focusWidget();
  for (const auto& [text, modifiers] : std::exchange(heldKeys_, {})) {
    if (!target) continue;
    QKeyEvent press(QEvent::KeyPress, 0, modifiers, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, modifiers, text);
    QApplication::sendEvent(target, &release);
  }
}

void MainWindow::TellMissingFont() {
  STATUSNOTE->setText(Q(std::exchange(missingFontNote_, {})));
  STATUSNOTE->setToolTip(Q(std::exchange(missingFontTip_, {})));
}

// The window's size in design pixels, frame included.
QSize MainWindow::DesignSize() const { return LayoutScale::Of(this).WindowSize(size()); }

void MainWindow::MAINLAYOUT(bool max) {
  maximized_ = max;
  const LayoutScale scale = LayoutScale::Of(this);
  const QSize design = DesignSize();
  const int H = std::max(design.height(), kMinHeight);
  const int W = std::max(design.width(), kMinWidth);
  if (H != design.height() || W != design.width()) resize(scale.ClientSize(W, H));
  if (!max) {
    placement_.Height = H / 2;
    placement_.Width = W / 2;
    StoreCentre(this, placement_);
  }
  const int h = (H - 350) / 3;
  const int E = 70 + h + 65;
  const int O = E + h + 65;
  const int B = O + h + 60;
  const double s = (W - 100) / 4.0;

  SetPlace(frConvType, {10, 10, W - 30, 50});
  laConvType->setGeometry(scale.X(20), scale.Y(30), scale.X(W - 120), laConvType->height());
  SetPlace(btSelectType, {W - 90, 30, 60, 22});
  PlacePane(panes_[0], 70, h, W);
  PlacePane(panes_[1], E, h, W);
  PlacePane(panes_[2], O, h, W);
  const std::array<QPushButton*, 5> bottom = {btConvert, btCycle, btFonts, btHelp, btExit};
  for (size_t i = 0; i < bottom.size(); ++i) {
    const int col = static_cast<int>(std::lround(10 + static_cast<double>(i) * s));
    SetPlace(bottom[i], {col, B, 70, 25});
  }
}

void MainWindow::PlacePane(const Pane& pane, int row, int height, int width) {
  SetPlace(pane.frame, {10, row, width - 30, height + 55});
  const LayoutScale scale = LayoutScale::Of(this);
  pane.choice->move(scale.X(20), scale.Y(row + 15));
  SetPlace(pane.fileBox, {70, row + 15, width - 170, 22});
  SetPlace(pane.browse, {width - 90, row + 15, 60, 22});
  SetPlace(pane.textBox, {70, row + 45, width - 170, height});
  SetPlace(pane.expand, {width - 90, row + 45, 60, 22});
}

void MainWindow::IDLEKEYS() {
  keys_->Clear();
  keys_->Bind(Qt::Key_Return, [this] { CONVERTBUTTON(true); });
  keys_->Bind(Qt::Key_Escape, [this] { MAINEXIT(false); });
  keys_->Bind(Qt::Key_F1, [] { SHOWHELP(); });
  keys_->Bind(Qt::Key_F2, [this] { SelectType(); });
  keys_->Bind(Qt::Key_F3, [this] { PaneKey(panes_[0]); });
  keys_->Bind(Qt::Key_F4, [this] { PaneKey(panes_[1]); });
  keys_->Bind(Qt::Key_F5, [this] { PaneKey(panes_[2]); });
  keys_->Bind(Qt::Key_F6, [this] { Swap(); });
  keys_->Bind(Qt::Key_F7, [this] { Fonts(); });
  btConvert->setText("&Convert");
  btConvert->setToolTip("Convert input to output");
  busy_ = false;
}

void MainWindow::BUSYKEYS() {
  keys_->Clear();
  keys_->Bind(Qt::Key_Escape, [this] { CONVERTBUTTON(false); });
  btConvert->setText("&Stop");
  btConvert->setToolTip("Stop conversion");
  busy_ = true;
}

// Convert, or stop the running conversion. A stop request returns here
// while the conversion it stops is still on the stack; that conversion's
// own call restores the idle keys when it ends. While a swap is busy there
// is no conversion to stop, and none may start on half-swapped panes.
void MainWindow::CONVERTBUTTON(bool confirmed) {
  if (closing || (busy_ && !running)) return;
  if (!confirmed && !MSGOKCANCEL("Stop conversion?", oSys.cTitle)) return;
  BUSYKEYS();
  CONVERTSTART(*this, oSys);
  if (running || closing) return;
  IDLEKEYS();
  ReturnFocus();
  ReplayHeldKeys();
  TellMissingFont();
}

void MainWindow::Swap() {
  if (closing) return;
  BUSYKEYS();
  CONVERTCYCLE(*this);
  IDLEKEYS();
  ReturnFocus();
  TakeWaitingDrop();
}

void MainWindow::SelectType() {
  if (closing) return;
  SetStatus("");
  SELECTTYPE(this, "Conversion Type and Subtype", oSys);
  laConvType->SetWholeText(Q(oSys.cSubType));
  ReturnFocus();
}

void MainWindow::Browse(const Pane& pane) {
  if (closing) return;
  SetStatus("");
  Prompts& prompts = CurrentPrompts();
  const std::optional<std::string> name = pane.saveDialog
                                              ? prompts.SaveFile(pane.dialogTitle, oSys.cDefFolder, oSys.aFileSpec)
                                              : prompts.OpenFile(pane.dialogTitle, oSys.cDefFolder, oSys.aFileSpec);
  if (!name) return;
  pane.fileBox->setText(Q(*name));
  oSys.cDefFolder = FolderOf(U8(pane.fileBox->text()));
}

// F3, F4 and F5: the pane's Expand action while its Expand button is
// enabled (choice Text), else its Browse action.
void MainWindow::PaneKey(const Pane& pane) {
  if (pane.expand->isEnabled()) {
    Expand(pane);
  } else if (pane.IsFile()) {
    Browse(pane);
  }
}

// The expanded text window of a pane; the input pane's also clears the
// status text.
void MainWindow::Expand(const Pane& pane) {
  if (closing) return;
  const int number = static_cast<int>(&pane - panes_.data()) + kExpandInput;
  if (number == kExpandInput) SetStatus("");
  EXPANDEDIT(number, oSys, pane.textBox, this);
}

// The fonts window; when it closes, the input box takes its new font.
void MainWindow::Fonts() {
  if (closing) return;
  CONVERTFONTS(this, oSys, [this] {
    if (!closing) SETCONTROLS();
  });
}

void MainWindow::MAINEXIT(bool confirmed) {
  if (!confirmed && !MSGOKCANCEL("Exit " + oSys.cTitle + "?", oSys.cTitle)) return;
  close();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  MAINRELEASE();
  event->accept();
}

void MainWindow::MAINRELEASE() {
  if (closing) return;
  // From here on no handler starts anything: the save below processes
  // window events in its status updates, and a click or key waiting there
  // must not start a conversion, a swap or a dialog, nor stop the run.
  closing = true;
  keys_->Clear();
  if (!maximized_) {
    placement_.Height = DesignSize().height() / 2;
    placement_.Width = DesignSize().width() / 2;
    StoreCentre(this, placement_);
  }
  Geometry& stored = oSys.hWindows.at("wMain");
  stored.Row = placement_.Row;
  stored.Col = placement_.Col;
  stored.Height = placement_.Height;
  stored.Width = placement_.Width;
  stored.Max = maximized_;
  // The save shows its status through STAT, which raises a pending stop
  // request: the request that abandons a running conversion is made only
  // after the save, so that no break leaves this handler.
  ClearRunBreak();
  oSys.Write();
  DROPEXPANDED();
  if (running) RequestRunBreak();
  emit released();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  std::vector<std::string> paths;
  for (const QUrl& url : event->mimeData()->urls()) {
    if (url.isLocalFile()) paths.push_back(U8(url.toLocalFile()));
  }
  event->acceptProposedAction();
  if (running || busy_) {
    pendingDrop_ = std::move(paths);
    return;
  }
  MAINDROP(paths);
}

void MainWindow::MAINDROP(const std::vector<std::string>& paths) {
  if (paths.empty()) return;
  if (paths.size() > 1) {
    MSGSTOP("Input only one file at a time.", oSys.cTitle);
    return;
  }
  rgInType->SetValue(kFile);
  tbInputFile->setText(Q(paths.front()));
  oSys.cDefFolder = FolderOf(paths.front());
}

}  // namespace veltrana
