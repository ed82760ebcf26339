// The layout check of a window: every control's text is fully visible (the
// room the style leaves for it, as far as the control's parents show it,
// holds the text's width and height; a tab bar's captions each in their
// tab, without scrolling), and no two controls of one parent overlap, a
// frame's caption counting as a control. Any window of the program can be checked, at any time after its
// controls are placed; the faults are plain sentences naming the controls.
#pragma once

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTextDocument>
#include <QWidget>
#include <string>
#include <vector>

namespace veltrana {

namespace layout_check {

inline std::string Name(const QWidget* widget) {
  const QString name = widget->objectName();
  return (name.isEmpty() ? QString::fromLatin1(widget->metaObject()->className()) : name).toStdString();
}

inline QSize TextSize(const QWidget* widget, const QString& text, int flags = Qt::TextShowMnemonic) {
  return widget->fontMetrics().size(flags, text);
}

// The room the style draws a button's text in.
inline QRect ButtonTextRoom(const QAbstractButton* button) {
  QStyleOptionButton option;
  option.initFrom(button);
  option.text = button->text();
  QStyle::SubElement element = QStyle::SE_PushButtonContents;
  if (qobject_cast<const QCheckBox*>(button)) element = QStyle::SE_CheckBoxContents;
  if (qobject_cast<const QRadioButton*>(button)) element = QStyle::SE_RadioButtonContents;
  return button->style()->subElementRect(element, &option, button);
}

// A frame's caption, in its parent's coordinates: the room the style gives
// it, as high as the text's lines (the style draws it from the top).
inline QRect CaptionRect(const QGroupBox* frame) {
  QStyleOptionGroupBox option;
  option.initFrom(frame);
  option.text = frame->title();
  option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
  option.textAlignment = frame->alignment();
  option.lineWidth = 1;
  const QRect label = frame->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, frame);
  return QRect(label.topLeft(), QSize(label.width(), frame->fontMetrics().height())).translated(frame->pos());
}

// The text a label shows: a rich text's words without their markup.
inline QString ShownText(const QLabel& label) {
  const bool rich = label.textFormat() == Qt::RichText ||
                    (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()));
  if (!rich) return label.text();
  QTextDocument document;
  document.setHtml(label.text());
  return document.toPlainText();
}

// The part of a widget that its parents leave visible, in its own
// coordinates.
inline QRect VisibleRect(const QWidget* widget) {
  QRect visible = widget->rect();
  QPoint offset;
  for (const QWidget* inner = widget; !inner->isWindow() && inner->parentWidget(); inner = inner->parentWidget()) {
    offset += inner->pos();
    visible &= inner->parentWidget()->rect().translated(-offset);
  }
  return visible;
}

// The room of each caption of a tab bar: its tab without the style's
// padding. A tab scrolled out of the bar has no room.
inline QRect TabTextRoom(const QTabBar* bar, int index) {
  const int padding = bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar) / 2;
  return bar->tabRect(index).adjusted(padding, 0, -padding, 0);
}

inline void CheckText(const QWidget* widget, std::vector<std::string>& faults) {
  const QRect visible = VisibleRect(widget);
  const auto fits = [&](const QSize& needed, QRect room, const QString& text) {
    room &= visible;
    if (needed.width() > room.width() || needed.height() > room.height()) {
      faults.push_back(Name(widget) + ": \"" + text.toStdString() + "\" needs " + std::to_string(needed.width()) +
                       " x " + std::to_string(needed.height()) + ", has " + std::to_string(room.width()) + " x " +
                       std::to_string(room.height()));
    }
  };
  if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
    if (!button->text().isEmpty()) fits(TextSize(button, button->text()), ButtonTextRoom(button), button->text());
  } else if (const auto* label = qobject_cast<const QLabel*>(widget)) {
    if (!label->text().isEmpty() && !label->wordWrap()) {
      const int flags = label->textFormat() == Qt::PlainText ? 0 : Qt::TextShowMnemonic;
      fits(TextSize(label, ShownText(*label), flags), label->contentsRect(), label->text());
    }
  } else if (const auto* frame = qobject_cast<const QGroupBox*>(widget)) {
    const QRect caption = CaptionRect(frame).translated(-frame->pos());
    fits(TextSize(frame, frame->title()), caption.intersected(frame->rect()), frame->title());
  } else if (const auto* box = qobject_cast<const QLineEdit*>(widget)) {
    const int frameWidth = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box);
    const QRect room = box->rect().adjusted(frameWidth + 2, frameWidth, -frameWidth - 2, -frameWidth);
    fits(TextSize(box, box->text().isEmpty() ? QStringLiteral("0") : box->text(), 0), room, box->text());
  } else if (const auto* bar = qobject_cast<const QTabBar*>(widget)) {
    for (int index = 0; index < bar->count(); ++index) {
      fits(TextSize(bar, bar->tabText(index)), TabTextRoom(bar, index), bar->tabText(index));
    }
  }
}

inline bool IsFrame(const QWidget* widget) { return qobject_cast<const QGroupBox*>(widget) != nullptr; }

// Controls are checked for their text; containers (windows, pages, radio
// groups) for the overlaps of their children.
inline bool IsControl(const QWidget* widget) {
  return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLabel*>(widget) ||
         qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractScrollArea*>(widget) ||
         qobject_cast<const QTabBar*>(widget);
}

inline void CheckChildren(const QWidget* parent, std::vector<std::string>& faults) {
  std::vector<std::pair<const QWidget*, QRect>> placed;
  for (const QObject* object : parent->children()) {
    const auto* child = qobject_cast<const QWidget*>(object);
    if (!child || child->isWindow() || child->isHidden()) continue;
    CheckText(child, faults);
    placed.emplace_back(child, IsFrame(child) ? CaptionRect(static_cast<const QGroupBox*>(child)) : child->geometry());
    if (!IsControl(child)) CheckChildren(child, faults);
  }
  for (size_t i = 0; i < placed.size(); ++i) {
    for (size_t j = i + 1; j < placed.size(); ++j) {
      if (placed[i].second.intersects(placed[j].second)) {
        const auto text = [](const QRect& r) {
          return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
                 std::to_string(r.height());
        };
        faults.push_back(Name(placed[i].first) + " (" + text(placed[i].second) + ") overlaps " + Name(placed[j].first) +
                         " (" + text(placed[j].second) + ")");
      }
    }
  }
}

}  // namespace layout_check

// The layout faults of a window; empty when every text fits and nothing
// overlaps.
inline std::vector<std::string> LayoutFaults(const QWidget* window) {
  std::vector<std::string> faults;
  layout_check::CheckChildren(window, faults);
  return faults;
}

}  // namespace veltrana
