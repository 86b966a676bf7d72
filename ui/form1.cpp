#include "ui/form1.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <algorithm>
#include <vector>

#include "calc/load_calculation.h"
#include "ui/combo_style.h"
#include "ui/failure_message.h"
#include "ui/fonts.h"
#include "ui/layout.h"
#include "ui/message_box.h"
#include "ui/number_format.h"
#include "ui/texts.h"

namespace kargomer::ui {
namespace {

QRect Geometry(const ControlRow& row) {
  return {ToPixels(row.left), ToPixels(row.top), ToPixels(row.width), ToPixels(row.height)};
}

QLabel* MakeLabel(const ControlRow& row, QWidget* parent) {
  auto* label = new QLabel(FromUtf8(row.text), parent);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  if (row.kind == ControlKind::HeadingLabel) label->setFont(HeadingFont());
  return label;
}

QLineEdit* MakeTextBox(const ControlRow& row, QWidget* parent) {
  auto* box = new QLineEdit(FromUtf8(row.text), parent);
  box->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  return box;
}

QComboBox* MakeComboBox(const ControlRow& row, const auto& items, QWidget* parent) {
  auto* combo = new QComboBox(parent);
  auto* style = new ComboStyle;
  style->setParent(combo);
  combo->setStyle(style);
  combo->setEditable(true);
  // The text compared is exactly what was typed: nothing is completed,
  // case-folded, or added to the fixed list.
  combo->setInsertPolicy(QComboBox::NoInsert);
  combo->setCompleter(nullptr);
  combo->setDuplicatesEnabled(true);
  for (std::string_view item : items) combo->addItem(FromUtf8(item));
  combo->setCurrentIndex(combo->findText(FromUtf8(row.text), Qt::MatchExactly | Qt::MatchCaseSensitive));
  return combo;
}

QPushButton* MakeButton(const ControlRow& row, QWidget* parent) {
  auto* button = new QPushButton(FromUtf8(row.text), parent);
  // Enter and Space press the focused button; no button is the window's
  // default, so Enter in an entry box does nothing.
  button->setAutoDefault(true);
  button->setDefault(false);
  return button;
}

}  // namespace

Form1::Form1(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      presentMessage_([this](const QString& text) { ShowMessageBox(this, text); }) {
  setObjectName("form1");
  setWindowTitle(FromUtf8(kWindowTitle));
  setFont(ControlFont());
  setFixedSize(ToPixels(kClientWidthTwips), ToPixels(kClientHeightTwips));
  buildControls();
  findChild<QWidget*>("Text2")->setFocus();
  if (const QScreen* screen = this->screen()) {
    // The frame is not known before the window manager has mapped it, so
    // the client area is what gets centred.
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen->availableGeometry()));
  }
}

void Form1::setMessagePresenter(MessagePresenter presenter) { presentMessage_ = std::move(presenter); }

void Form1::buildControls() {
  std::vector<std::pair<int, QWidget*>> focusChain;
  for (const ControlRow& row : kControls) {
    QWidget* control = nullptr;
    switch (row.kind) {
      case ControlKind::Label:
      case ControlKind::HeadingLabel:
        control = MakeLabel(row, this);
        break;
      case ControlKind::TextBox:
        control = MakeTextBox(row, this);
        break;
      case ControlKind::ComboBox:
        control = MakeComboBox(row, row.name == std::string_view("Combo1") ? kMetalTypes : kWagonTypes, this);
        break;
      case ControlKind::Button:
        control = MakeButton(row, this);
        break;
    }
    control->setObjectName(row.name);
    control->setGeometry(Geometry(row));
    if (control->focusPolicy() != Qt::NoFocus) focusChain.emplace_back(row.tabIndex, control);
  }
  for (QLineEdit* edit : findChildren<QLineEdit*>()) {
    edit->setCursorPosition(0);
    // A combo box takes the focus for its line edit, so it is the one told.
    auto* combo = qobject_cast<QComboBox*>(edit->parentWidget());
    (combo != nullptr ? static_cast<QWidget*>(combo) : edit)->installEventFilter(this);
  }

  // Captions name the boxes for screen readers.
  for (const ControlRow& row : kControls) {
    if (row.caption == nullptr) continue;
    auto* label = findChild<QLabel*>(row.caption);
    auto* box = findChild<QWidget*>(row.name);
    label->setBuddy(box);
    box->setAccessibleName(label->text());
  }

  std::ranges::sort(focusChain, {}, &std::pair<int, QWidget*>::first);
  for (std::size_t i = 1; i < focusChain.size(); ++i) {
    setTabOrder(focusChain[i - 1].second, focusChain[i].second);
  }

  metalType_ = findChild<QComboBox*>("Combo1");
  wagonType_ = findChild<QComboBox*>("Combo2");
  auto* calculateButton = findChild<QPushButton*>("Command1");
  auto* aboutButton = findChild<QPushButton*>("Command2");
  aboutButton->setAccessibleDescription(FromUtf8(kAboutDescription));
  connect(calculateButton, &QPushButton::clicked, this, &Form1::calculate);
  connect(aboutButton, &QPushButton::clicked, this, &Form1::showAbout);
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
  // A box without focus shows its text from the first letter.
  if (event->type() == QEvent::FocusOut) {
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (auto* combo = qobject_cast<QComboBox*>(watched)) edit = combo->lineEdit();
    if (edit != nullptr) edit->setCursorPosition(0);
  }
  return QWidget::eventFilter(watched, event);
}

QLineEdit* Form1::textBox(const char* name) const { return findChild<QLineEdit*>(name); }

QString Form1::entryText(const char* name) const { return textBox(name)->text(); }

void Form1::calculate() {
  const LoadInput input{entryText("Text1").toStdString(), entryText("Text2").toStdString(),
                        entryText("Text3").toStdString(), metalType_->currentText().toStdString(),
                        wagonType_->currentText().toStdString()};
  const NumberFormat format = NumberFormatOf(QLocale::system());
  try {
    const LoadResult result = CalculateLoad(
        input, [this](LoadWarning warning) { presentMessage_(FromUtf8(WarningText(warning))); }, format);
    textBox("Text4")->setText(QString::fromStdString(result.pipeCount));
    textBox("Text5")->setText(QString::fromStdString(result.tonnage));
  } catch (const ConversionFailure& failure) {
    // The entries stay as typed and the results as they were; the user is
    // told which box to mend and finds the cursor there.
    presentMessage_(FailureMessage(failure, format));
    if (const char* entry = EntryControlName(failure.entry())) textBox(entry)->setFocus();
  }
}

void Form1::showAbout() { presentMessage_(FromUtf8(kAboutMessage)); }

}  // namespace kargomer::ui
