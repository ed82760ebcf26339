#include "TypeDialogs.h"

#include <QDialog>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ConversionTypes.h"
#include "CustomConversion.h"
#include "ExpandWindow.h"
#include "HelpWindows.h"
#include "LineSorting.h"
#include "RichTextBox.h"
#include "TextFiles.h"
#include "VeltranaBack.h"
#include "VeltranaConvert.h"
#include "WindowKit.h"

namespace veltrana {
namespace {

const std::string kTypeWindow = "wConvType";
const std::string kSubtypeWindow = "wSubType";

// True while a subtype window is being handled: a second request that
// arrives meanwhile opens nothing.
bool subtypeHandling = false;

// ---- Placement by stored centre -----------------------------------------

Geometry StoredGeometry(const Sys& store, const std::string& key) {
  const Geometry* geometry = store.hWindows.find(key);
  return geometry ? *geometry : Geometry{};
}

// Shows `window` modal with its centre at the one stored under `key` of
// `store` and waits until it closes; then stores its centre there again.
void RunAtStoredCentre(QDialog& window, Sys& store, const std::string& key) {
  const Geometry placed = StoredGeometry(store, key);
  PlaceByCentre(&window, placed.Row, placed.Col);
  window.exec();
  Geometry closed = StoredGeometry(store, key);
  StoreCentre(&window, closed);
  store.hWindows.set(key, closed);
}

// ---- Window frame shared by both windows ----------------------------------

// The place of the OK, Cancel and Help buttons: one row, three columns.
struct ButtonRow {
  int row;
  std::array<int, 3> cols;
};

// A fixed-size window, modal to its owner only (the help viewer and the
// About box stay usable), with OK (btExit, Enter), Cancel (btQuit, Esc, the
// close box) and Help (btHelp, F1) that opens a help topic. OK runs
// `accepted` and then closes the window, unless `accepted` refuses (returns
// false).
class ModalWindow {
 public:
  ModalWindow(QWidget* owner, const char* name, const Sys& look, std::string_view title, QSize size)
      : window(owner), keys(&window) {
    window.setObjectName(QString::fromLatin1(name));
    DressWindow(&window, look, title);
    FixWindowSize(&window, size.width(), size.height());
    window.setWindowModality(Qt::WindowModal);
  }

  void AddButtons(ButtonRow place, int width, const std::string& helpTopic, std::function<bool()> accepted) {
    QPushButton* ok = MakeButton(&window, "btExit", "&OK", {place.cols[0], place.row, width, 25});
    QPushButton* cancel = MakeButton(&window, "btQuit", "&Cancel", {place.cols[1], place.row, width, 25});
    QPushButton* help = MakeButton(&window, "btHelp", "&Help", {place.cols[2], place.row, width, 25});
    QObject::connect(ok, &QPushButton::clicked, &window, [this, accepted = std::move(accepted)] {
      if (accepted()) window.accept();
    });
    QObject::connect(cancel, &QPushButton::clicked, &window, &QDialog::reject);
    QObject::connect(help, &QPushButton::clicked, &window, [helpTopic] { SHOWHELP(helpTopic); });
    keys.Bind(Qt::Key_F1, [helpTopic] { SHOWHELP(helpTopic); });
    keys.Bind(Qt::Key_Return, [ok] { ok->click(); });
    keys.Bind(Qt::Key_Escape, [cancel] { cancel->click(); });
  }

  QDialog window;
  KeyBindings keys;
};

// ---- Subtype pages ----------------------------------------------------------

// OK of a subtype window: takes the window's choices into the working copy,
// or refuses them (false) and leaves it as it was.
using Apply = std::function<bool(Sys&)>;
using Catalogue = List<std::string> SysCatalogues::*;

// A frame with one radio group of a catalogue, showing a selector.
struct Choice {
  const char* frame;
  Place framePlace;
  const char* caption;
  const char* group;
  int col;
  int row;
  int width;
  Catalogue options;
  int Sys::*selector;
  RadioGroup::Flow flow = RadioGroup::Flow::kDown;
  int step = 25;
};

// A check box whose caption is a catalogue text; height 0 is its natural one.
struct Option {
  const char* name;
  Place place;
  std::string SysCatalogues::*caption;
  bool Sys::*value;
};

// Builds a page's controls into a subtype window and returns its OK.
using PageBuilder = std::function<Apply(QDialog&, const Sys&)>;

struct SubtypePage {
  QSize size;
  ButtonRow buttons;
  PageBuilder build;
};

QCheckBox* AddOption(QDialog& window, const Sys& working, const Option& option) {
  return MakeCheckBox(&window, option.name, working.*option.caption, working.*option.value, option.place);
}

// Frames with one radio group each and an optional check box. When
// `restNeedsFirstChoice1` is set, everything after the first frame's group
// is enabled only while that group's choice is 1.
PageBuilder ChoicePage(std::vector<Choice> choices, std::optional<Option> option = std::nullopt,
                       bool restNeedsFirstChoice1 = false) {
  return [=](QDialog& window, const Sys& working) -> Apply {
    std::vector<RadioGroup*> groups;
    std::vector<QWidget*> rest;
    for (const Choice& choice : choices) {
      QGroupBox* frame = MakeFrame(&window, choice.frame, choice.caption, choice.framePlace);
      auto* group = new RadioGroup(&window, choice.group, working.*choice.options, working.*choice.selector, choice.col,
                                   choice.row, choice.width, choice.step, choice.flow);
      if (!groups.empty()) rest.insert(rest.end(), {frame, group});
      groups.push_back(group);
    }
    QCheckBox* box = option ? AddOption(window, working, *option) : nullptr;
    if (box) rest.push_back(box);
    if (restNeedsFirstChoice1) {
      const auto enableRest = [rest](int action) {
        for (QWidget* control : rest) control->setEnabled(action == 1);
      };
      enableRest(groups.front()->Value());
      QObject::connect(groups.front(), &RadioGroup::changed, &window, enableRest);
    }
    return [=](Sys& target) {
      for (size_t i = 0; i < choices.size(); ++i) target.*choices[i].selector = groups[i]->Value();
      if (box) target.*option->value = box->isChecked();
      return true;
    };
  };
}

// One group of a catalogue split over side-by-side groups: its name, its
// column and the catalogue member that counts its entries.
struct SplitGroup {
  const char* name;
  int col;
  int SysCatalogues::*count;
};

// One catalogue split over side-by-side radio groups with one choice
// across them: the group that holds the selector shows it, the others show
// none, and a choice in one group clears the others. OK gives the position
// in the whole catalogue: the entry of the first group that has one, plus
// the entries of the groups before it (the last group counts even without
// a choice).
PageBuilder SplitPage(const char* frame, const char* caption, Place framePlace, Catalogue options,
                      std::vector<SplitGroup> splits, int width, int Sys::*selector,
                      std::optional<Option> option = std::nullopt) {
  return [=](QDialog& window, const Sys& working) -> Apply {
    MakeFrame(&window, frame, caption, framePlace);
    std::vector<RadioGroup*> groups;
    std::vector<int> offsets;
    int offset = 0;
    for (const SplitGroup& split : splits) {
      const int count = working.*split.count;
      List<std::string> part;
      for (int n = offset + 1; n <= offset + count; ++n) part.push_back((working.*options)[n]);
      const int shown = working.*selector - offset;
      groups.push_back(
          new RadioGroup(&window, split.name, part, shown >= 1 && shown <= count ? shown : 0, split.col, 25, width));
      offsets.push_back(offset);
      offset += count;
    }
    for (RadioGroup* group : groups) {
      QObject::connect(group, &RadioGroup::changed, &window, [group, groups](int value) {
        if (value == 0) return;
        for (RadioGroup* other : groups) {
          if (other != group) other->SetValue(0);
        }
      });
    }
    QCheckBox* box = option ? AddOption(window, working, *option) : nullptr;
    return [=](Sys& target) {
      size_t chosen = 0;
      while (chosen + 1 < groups.size() && groups[chosen]->Value() == 0) ++chosen;
      target.*selector = offsets[chosen] + groups[chosen]->Value();
      if (box) target.*option->value = box->isChecked();
      return true;
    };
  };
}

// A text box of column numbers that takes at most nine digits, so that
// every text it can hold is a number of int; an empty box counts as 0 (for
// the starting column 0 sorts like 1, for the ending column it is the end
// of the line).
QLineEdit* AddColumnBox(QDialog& window, const char* name, int value, Place place) {
  QLineEdit* box = MakeTextBox(&window, name, std::to_string(value), place, 9);
  box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), box));
  return box;
}

Apply SortColumnsPage(QDialog& window, const Sys& working) {
  MakeFrame(&window, "frSortCols", "Text columns within lines to sort", {10, 10, 320, 80});
  MakeLabel(&window, "laBegCol", "Starting column of sort key", {20, 35, 150, 22});
  QLineEdit* begin = AddColumnBox(window, "tbBegCol", working.nBegCol, {180, 35, 30, 22});
  MakeLabel(&window, "laBegTag", "1 = beginning of line", {220, 35, 100, 22});
  MakeLabel(&window, "laEndCol", "Ending column of sort key", {20, 60, 150, 22});
  QLineEdit* end = AddColumnBox(window, "tbEndCol", working.nEndCol, {180, 60, 30, 22});
  MakeLabel(&window, "laEndTag", "0 = end of line", {220, 60, 100, 22});
  // Columns that cannot be used are refused with the reason, the window
  // staying open.
  return [begin, end](Sys& target) {
    const int beginColumn = begin->text().toInt();
    const int endColumn = end->text().toInt();
    if (const auto problem = SortColumnsProblem(beginColumn, endColumn)) {
      CurrentPrompts().Message(*problem, target.cConvType, Prompts::Icon::kExclamation, Prompts::Buttons::kOk, 1);
      return false;
    }
    target.nBegCol = beginColumn;
    target.nEndCol = endColumn;
    return true;
  };
}

// ---- The control-file page of the custom conversion ----------------------

const List<FileSpec> kControlFileSpecs = {
    {"Ini Files (*.ini)", "*.ini"}, {"Text Files (*.txt)", "*.txt"}, {"All Files (*.*)", "*.*"}};

// The controls of the control-file page.
struct ControlFileControls {
  QLineEdit* file;
  QLineEdit* title;
  RichTextBox* errors;
  ElidingLabel* status;
};

ControlFileControls MakeControlFileControls(QDialog& window, const Sys& copy) {
  ControlFileControls controls{};
  MakeFrame(&window, "frCustFile", "Control file", {10, 10, 540, 45});
  controls.file = MakeTextBox(&window, "tbCustFile", copy.cCustFile, {20, 25, 440, 22});
  MakeButton(&window, "btBrowCust", "&Browse F2", {470, 25, 70, 22}, "Browse your computer to choose a control file");
  MakeFrame(&window, "frCustTitle", "Conversion title from control file", {10, 65, 540, 45});
  controls.title = MakeTextBox(&window, "tbCustTitle", copy.cCustTitle, {20, 80, 440, 22});
  controls.title->setReadOnly(true);
  MakeButton(&window, "btReadCust", "&Read F3", {470, 80, 70, 22}, "Scan control file to get title and verify");
  MakeFrame(&window, "frError", "Errors", {10, 120, 540, 60});
  controls.errors = new RichTextBox(&window);
  controls.errors->setObjectName("ebErrorText");
  SetPlace(controls.errors, {20, 135, 440, 40});
  const Font& font = copy.hFonts.at("Ansi");
  controls.errors->SetFontSpec(font.Name, font.Size);
  MakeButton(&window, "btExpandError", "&Expand F4", {470, 135, 70, 22}, "View error text in an expanded window");
  auto* bar = new QStatusBar(&window);
  bar->setObjectName("StatusBar");
  bar->setSizeGripEnabled(false);
  controls.status = new ElidingLabel(bar);
  controls.status->setObjectName("STATUSITEM");
  bar->addWidget(controls.status, 1);
  const int barHeight = bar->sizeHint().height();
  bar->setGeometry(0, window.height() - barHeight, window.width(), barHeight);
  return controls;
}

// The page works on a copy of the working copy, made once the type is chosen
// so that its messages and report carry the custom conversion's label; its
// report is UTF-8, which shows any character of a bad line. Each read names
// the file in the box, so the report speaks of that file. OK takes the copy
// into the working copy, whether the file could be read or not.
Apply ControlFilePage(QDialog& window, const Sys& working) {
  auto copy = std::make_shared<Sys>(working);
  copy->nErrType = FILE_UTF8;
  const ControlFileControls controls = MakeControlFileControls(window, *copy);
  const StatusFn status = [label = controls.status](std::string_view text) { label->SetWholeText(Q(text)); };
  // Reads the file of the box into the copy; the title it gives.
  const auto read = [copy, controls, status](bool* ok) {
    copy->cCustFile = U8(controls.file->text());
    CustomControl control;
    *ok = CUSTREAD(*copy, status, copy->cCustFile, control);
    return control.lines.title;
  };

  QObject::connect(controls.file, &QLineEdit::textChanged, controls.title, &QLineEdit::clear);
  auto* keys = new KeyBindings(&window);
  auto* browse = window.findChild<QPushButton*>("btBrowCust");
  QObject::connect(browse, &QPushButton::clicked, &window, [copy, controls] {
    const std::optional<std::string> name =
        CurrentPrompts().OpenFile("Control File", copy->cDefFolder, kControlFileSpecs);
    if (!name) return;
    controls.file->setText(Q(*name));
    copy->cDefFolder = PATHPARSE(*name)[PATH_ROOTFOLDER];
  });
  auto* readButton = window.findChild<QPushButton*>("btReadCust");
  QObject::connect(readButton, &QPushButton::clicked, &window, [copy, controls, read] {
    controls.errors->clear();
    bool ok = false;
    controls.title->setText(Q(read(&ok)));
    if (!ok) controls.errors->SetValue(copy->cErrBuff, BoxFormat::kUtf8);
  });
  keys->Bind(Qt::Key_F2, [browse] { browse->click(); });
  keys->Bind(Qt::Key_F3, [readButton] { readButton->click(); });
  // The report in an expanded window that this modal window leaves usable.
  auto* expand = window.findChild<QPushButton*>("btExpandError");
  QObject::connect(expand, &QPushButton::clicked, &window, [&window, copy, errors = controls.errors] {
    EXPANDEDIT(kExpandControlErrors, *copy, errors, &window);
  });
  keys->Bind(Qt::Key_F4, [expand] { expand->click(); });
  return [copy, read](Sys& target) {
    bool ok = false;
    copy->cCustTitle = read(&ok);
    target = *copy;
    return true;
  };
}

// The copy option that types 1, 2, 5, 6, 9 and 10 share.
Option KeyCopy(int row) { return {"cbKeyCopy", {20, row, 400, 0}, &SysCatalogues::cKeyCType, &Sys::lKeyCType}; }

PageBuilder KeyTypePage(const char* caption) {
  return SplitPage("frKeyType", caption, {20, 10, 420, 245}, &SysCatalogues::aKeyTypes,
                   {{"rgLTypes", 30, &SysCatalogues::nKeyAscTypes},
                    {"rgMTypes", 170, &SysCatalogues::nKeyIndTypes},
                    {"rgRTypes", 310, &SysCatalogues::nKeyAsiTypes}},
                   120, &Sys::nKeyType, KeyCopy(260));
}

PageBuilder RemTypePage(const char* caption) {
  return SplitPage("frRemType", caption, {20, 10, 340, 220}, &SysCatalogues::aRemTypes,
                   {{"rgLTypes", 30, &SysCatalogues::nRemLfTypes}, {"rgRTypes", 190, &SysCatalogues::nRemRtTypes}}, 140,
                   &Sys::nRemType);
}

Choice CharTypeChoice(const char* caption, Catalogue options) {
  return {"frCharType", {50, 10, 220, 170}, caption, "rgCharType", 60, 25, 200, options, &Sys::nCharType};
}

// The subtype window of each type that has one, by the code of the type.
const std::map<std::string_view, SubtypePage>& SubtypePages() {
  // clang-format off
  static const std::map<std::string_view, SubtypePage> pages = {
      {"KEY2UNIDEV", {{470, 360}, {290, {110, 200, 290}}, KeyTypePage("Input type")}},
      {"UNIDEV2KEY", {{470, 360}, {290, {110, 200, 290}}, KeyTypePage("Output type")}},
      {"REM2UNIDEV", {{390, 310}, {240, {70, 160, 250}}, RemTypePage("Input type")}},
      {"UNIDEV2REM", {{390, 310}, {240, {70, 160, 250}}, RemTypePage("Output type")}},
      {"KEY2UNITRANS", {{330, 260}, {190, {40, 130, 220}},
           ChoicePage({{"frUnitType", {50, 10, 220, 145}, "Unicode Roman/Cyrillic script",
                        "rgUnitType", 60, 25, 200, &SysCatalogues::aUnitTypes, &Sys::nUnitType}},
                      KeyCopy(160))}},
      {"UNITRANS2KEY", {{330, 210}, {140, {40, 130, 230}},
           ChoicePage({{"frTuniType", {50, 10, 220, 95}, "Unicode Roman/Cyrillic script",
                        "rgTuniType", 60, 25, 200, &SysCatalogues::aTuniTypes, &Sys::nTuniType}},
                      KeyCopy(110))}},
      {"KEY2ENCODE", {{330, 260}, {190, {40, 130, 220}},
           ChoicePage({CharTypeChoice("Input type", &SysCatalogues::aCharTypesE)})}},
      {"ENCODE2KEY", {{330, 260}, {190, {40, 130, 220}},
           ChoicePage({CharTypeChoice("Output type", &SysCatalogues::aCharTypesD)})}},
      {"KEY2ASCII", {{330, 240}, {170, {40, 130, 220}},
           ChoicePage({{"frTranType", {50, 10, 220, 120}, "Other ASCII romanization",
                        "rgTranType", 60, 25, 200, &SysCatalogues::aTranTypes, &Sys::nTranType}},
                      KeyCopy(140))}},
      {"ASCII2KEY", {{330, 240}, {170, {40, 130, 220}},
            ChoicePage({{"frScheType", {50, 10, 220, 120}, "Other ASCII romanization",
                         "rgScheType", 60, 25, 200, &SysCatalogues::aScheTypes, &Sys::nScheType}},
                       KeyCopy(140))}},
      {"CUSTCONV", {{580, 280}, {190, {155, 245, 335}}, ControlFilePage}},
      {"SORTUNIASC", {{340, 170}, {100, {45, 135, 225}}, SortColumnsPage}},
      {"SYLCOUNT", {{330, 210}, {140, {40, 130, 220}},
            ChoicePage({{"frSylType", {50, 10, 200, 95}, "Write syllable count at", "rgSylDType",
                         60, 25, 200, &SysCatalogues::aSylDTypes, &Sys::nSylDType}},
                       Option{"cbSylCType", {50, 110, 220, 0}, &SysCatalogues::cSylCType,
                              &Sys::lSylCType})}},
      // The entity code types side by side 100 apart, not 80: at 80 the
      // second option's button touches the first option's caption.
      {"ENTITYCODE", {{500, 160}, {90, {125, 215, 305}},
            ChoicePage({{"frEntDType", {10, 10, 200, 70}, "Action type", "rgEntDType", 20, 25, 180,
                         &SysCatalogues::aEntDTypesL, &Sys::nEntDType},
                        {"frEntHType", {240, 10, 240, 70}, "HTML entity code types", "rgEntHType",
                         250, 25, 80, &SysCatalogues::aEntHTypes, &Sys::nEntHType,
                         RadioGroup::Flow::kAcross, 100}},
                       Option{"cbEntCType", {250, 50, 220, 0}, &SysCatalogues::cEntCType,
                              &Sys::lEntCType},
                       true)}},
      {"UNIUTF8", {{330, 160}, {90, {40, 130, 220}},
            ChoicePage({{"frUtf8Type", {50, 10, 220, 70}, "Output file format", "rgUtf8Type", 60,
                         25, 200, &SysCatalogues::aUtf8TypesL, &Sys::nUtf8Type}})}},
      {"UNIANSICONV", {{330, 184}, {115, {40, 130, 220}},
            ChoicePage({{"frAnunType", {50, 10, 220, 95}, "Output file format", "rgAnunType", 60,
                         25, 200, &SysCatalogues::aAnunTypes, &Sys::nAnunType}})}},
      {"UNICODEMARK", {{400, 184}, {115, {75, 165, 255}},
            ChoicePage({{"frEditType", {10, 10, 150, 70}, "Action type", "rgEditType", 20, 25, 130,
                         &SysCatalogues::aEditTypes, &Sys::nEditType},
                        {"frMarkType", {190, 10, 190, 95}, "Unicode file mark to add",
                         "rgMarkType", 200, 25, 170, &SysCatalogues::aMarkTypesL,
                         &Sys::nMarkType}},
                       std::nullopt, true)}},
  };
  // clang-format on
  return pages;
}

// The modal subtype window of a type that has one; OK takes its choices
// into `working`, Cancel changes nothing but the stored centre.
void RunSubtypeWindow(QWidget* owner, Sys& working, const SubtypePage& page) {
  ModalWindow subtype(owner, "wSubType", working, working.cConvType, page.size);
  const Apply apply = page.build(subtype.window, working);
  subtype.AddButtons(page.buttons, 65, working.aConvPages[working.nConvType], [&] { return apply(working); });
  WidenToShowControls(&subtype.window);
  RunAtStoredCentre(subtype.window, working, kSubtypeWindow);
}

// Clears the re-entry flag however the subtype handling ends.
struct SubtypeHandling {
  SubtypeHandling() { subtypeHandling = true; }
  ~SubtypeHandling() { subtypeHandling = false; }
  SubtypeHandling(const SubtypeHandling&) = delete;
  SubtypeHandling& operator=(const SubtypeHandling&) = delete;
};

// The subtype window of a type; nullptr when it has none.
const SubtypePage* SubtypePageOf(int type) {
  const ConversionType* row = ConversionTypeOf(type);
  if (!row) return nullptr;
  const auto page = SubtypePages().find(row->code);
  return page == SubtypePages().end() ? nullptr : &page->second;
}

}  // namespace

void SUBTYPELABELS(Sys& object, QWidget* typeWindow) {
  std::string subtype;
  CONVTYPELABEL(object, &subtype);
  for (const ConversionType& row : ConversionTypes()) {
    if (!row.subtypeLabel) continue;
    auto* label = typeWindow->findChild<QLabel*>(QString::fromLatin1(row.subtypeLabel));
    label->setText(ConversionTypeNumber(row) == object.nConvType ? Q(subtype) : QString());
  }
}

void SELECTSUBTYPE(QWidget* typeWindow, Sys& working, int type) {
  working.nConvType = type;
  CONVTYPELABEL(working);
  if (subtypeHandling) return;
  const SubtypeHandling handling;
  if (const SubtypePage* page = SubtypePageOf(type)) RunSubtypeWindow(typeWindow, working, *page);
  if (typeWindow) {
    typeWindow->activateWindow();
    SUBTYPELABELS(working, typeWindow);
  }
}

void SELECTTYPE(QWidget* owner, std::string_view title, Sys& oSys) {
  Sys working = oSys;
  ModalWindow type(owner, "wConvType", oSys, title, {610, 570});
  QDialog* window = &type.window;
  MakeFrame(window, "frConvType", "Conversion type and subtype", {10, 10, 580, 480});
  auto* types = new RadioGroup(window, "rgConvType", oSys.aConvTypes, working.nConvType, 20, 30, 280);
  for (const ConversionType& row : ConversionTypes()) {
    const int n = ConversionTypeNumber(row);
    if (row.subtypeLabel) MakeLabel(window, row.subtypeLabel, "", {325, 35 + 25 * (n - 1), 240, 0});
  }
  type.AddButtons({500, {135, 230, 420}}, 70, oSys.cTypesHelp, [&] {
    oSys = working;
    return true;
  });
  QPushButton* subtype = MakeButton(window, "btSubtype", "&Subtype F2", {325, 500, 70, 25});
  // TAB follows the row: OK, Cancel, Subtype, Help.
  QWidget::setTabOrder(window->findChild<QPushButton*>("btQuit"), subtype);
  QWidget::setTabOrder(subtype, window->findChild<QPushButton*>("btHelp"));
  QObject::connect(subtype, &QPushButton::clicked, window,
                   [&, window, types] { SELECTSUBTYPE(window, working, types->Value()); });
  type.keys.Bind(Qt::Key_F2, [subtype] { subtype->click(); });
  SUBTYPELABELS(oSys, window);
  // Connected only now that the window is built, so that its creation
  // opens no subtype window.
  QObject::connect(types, &RadioGroup::changed, window,
                   [&, window](int chosen) { SELECTSUBTYPE(window, working, chosen); });
  RunAtStoredCentre(type.window, oSys, kTypeWindow);
}

}  // namespace veltrana
