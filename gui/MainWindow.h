// The main window wMain of the windowed program: its controls, the layout
// that follows every change of its size, the control enabling of idle and
// running conversions, the key bindings, the file drop and the exit.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "RichTextBox.h"
#include "Sys.h"
#include "WindowKit.h"

namespace veltrana {

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  // Builds the window for `oSys` (settings already read) and the optional
  // command-line input file name (empty: none).
  MainWindow(Sys& oSys, std::string_view argument);

  Sys& oSys;
  // True while a conversion runs; the conversion run sets and clears it.
  bool running = false;
  // True once the window is being released (Exit, Esc, close box): no
  // handler starts anything any more. A conversion that ran then is
  // abandoned: the settings are saved and a stop is requested, and the
  // run's recovery neither shows nor writes anything more (no status text,
  // no message, no file, no MAINSWITCH); it only clears `running` and
  // returns.
  bool closing = false;

  // The value of a pane's File/Text radio group when File is chosen.
  static constexpr int kFile = 1;

  // Takes the three File/Text choices into lInFile, lErrFile and lOutFile.
  void TakeChoices();
  // Takes the three File/Text choices into lInFile, lErrFile and lOutFile,
  // calls CONVERTFORMAT and enables each pane for its choice; the input box
  // takes the font of hFonts[cInFont].
  void SETCONTROLS();
  // The enabled state of the whole window before (false) and after (true)
  // a conversion; btConvert and btExit are not touched. With true it also
  // applies a file drop that arrived while the conversion ran (a drop must
  // not change the input, the default folder or the formats of a running
  // conversion), keeping the status text the run left.
  void MAINSWITCH(bool on);
  // The fonts of the three boxes: hFonts of cInFont, "Ansi" and cOutFont.
  // An output font that is not installed is noted, once per font, for the
  // status text at the end of the run.
  void SetBoxFonts();
  // Sets the one status item.
  void SetStatus(std::string_view text);
  // The window's size in design pixels, frame included (WindowKit.h).
  QSize DesignSize() const;

  // ---- Controls, named as their objectName -------------------------------
  QGroupBox* frConvType;
  ElidingLabel* laConvType;
  QPushButton* btSelectType;
  QGroupBox* frInput;
  RadioGroup* rgInType;
  QLineEdit* tbInputFile;
  QPushButton* btBrowInput;
  RichTextBox* ebInputText;
  QPushButton* btExpandInput;
  QGroupBox* frError;
  RadioGroup* rgErrType;
  QLineEdit* tbErrorFile;
  QPushButton* btBrowError;
  RichTextBox* ebErrorText;
  QPushButton* btExpandError;
  QGroupBox* frOutput;
  RadioGroup* rgOutType;
  QLineEdit* tbOutputFile;
  QPushButton* btBrowOutput;
  RichTextBox* ebOutputText;
  QPushButton* btExpandOutput;
  QPushButton* btConvert;
  QPushButton* btCycle;
  QPushButton* btFonts;
  QPushButton* btHelp;
  QPushButton* btExit;
  // The status text; where the window leaves it too little room (beside
  // the note), it ends in "…" and shows whole as its tooltip.
  ElidingLabel* STATUSITEM;
  // Beside the status text: the note, after a run, that its output font is
  // not installed (given once for each font), its tooltip naming the font
  // shown in its place. The note keeps its whole width.
  QLabel* STATUSNOTE;

 signals:
  // The window has been released and its settings saved; the program ends.
  void released();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // The controls of one of the input, error and output panes.
  struct Pane {
    QGroupBox* frame;
    RadioGroup* choice;
    QLineEdit* fileBox;
    QPushButton* browse;
    RichTextBox* textBox;
    QPushButton* expand;
    const char* dialogTitle;
    bool saveDialog;

    bool IsFile() const { return choice->Value() == kFile; }
  };

  void BuildControls();
  void ConnectHandlers();
  void StartUp(std::string_view argument);
  // Pane 0, 1 or 2 (input, errors, output) at its first place.
  Pane MakePane(QWidget* client, int position, const List<std::string>& choices, int mode, const std::string& fileName);
  void Connect(const Pane& pane);
  void EnablePane(const Pane& pane, bool on);
  void PlacePane(const Pane& pane, int row, int height, int width);

  // Places and sizes the controls for the window's design size (at least
  // 400 x 420); `max` tells whether the window is maximized.
  void MAINLAYOUT(bool max);
  void IDLEKEYS();
  void BUSYKEYS();
  // `confirmed` is false for Esc, which asks first.
  void CONVERTBUTTON(bool confirmed);
  void MAINEXIT(bool confirmed);
  void MAINRELEASE();
  void MAINDROP(const std::vector<std::string>& paths);
  void TakeWaitingDrop();
  void SelectType();
  void Browse(const Pane& pane);
  void PaneKey(const Pane& pane);
  void Expand(const Pane& pane);
  void Fonts();
  void Swap();
  // The control the keyboard goes back to after a run, a dialog or a
  // message box: the one that had the focus, or the input box when that
  // one cannot take it.
  void ReturnFocus();
  // Text keys typed while a run had the panes disabled go to the control
  // that takes the focus back, in their order.
  void ReplayHeldKeys();
  // The note of an output font that is not installed, or none.
  void TellMissingFont();

  std::array<Pane, 3> panes_{};
  KeyBindings* keys_ = nullptr;
  // The busy key bindings are on (a conversion or a swap is under way).
  bool busy_ = false;
  // The maximized flag and the geometry of the window when last not
  // maximized (at first the stored one).
  bool maximized_ = false;
  Geometry placement_;
  // A file drop that arrived during a conversion, applied when it ends.
  std::optional<std::vector<std::string>> pendingDrop_;
  // The control of this window that last took the focus while the window
  // was idle and active.
  QPointer<QWidget> lastFocus_;
  // Text keys typed during a run, to be replayed when it ends.
  std::vector<std::pair<QString, Qt::KeyboardModifiers>> heldKeys_;
  // The note for the status text of the run under way, and the fonts told
  // of already.
  std::string missingFontNote_;
  std::string missingFontTip_;
  std::vector<std::string> missingFontsTold_;
};

}  // namespace veltrana
