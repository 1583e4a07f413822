// Every text field the app can show has a kind: each field of the bundle's nibs has its row in the kinds'
// table, and each source that makes a field in code names its kind. Over that list, one table: "10.5",
// "1000.50", "8.5.5" and "1.995" typed on the keyboard and on the app's pad (its own keys, the page's point
// key laid over it) either show as typed or are refused with a word, the field keeping the part typed
// before the refused key and taking no key while the word shows; never another number.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTest>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstdio>
#include <set>

#include "platform/ui/alert_view.h"
#include "platform/ui/field_kind.h"
#include "platform/ui/soft_keyboard.h"
#include "platform/ui/text_field.h"
#include "platform/ui/view_animation.h"
#include "platform/ui/window_layers.h"
#include "support/qt_gui_app.h"
#include "support/test_paths.h"

namespace {

struct NibField {
  QString nib, object;
  QString kindInNib;
};

std::vector<NibField> NibFields() {
  std::vector<NibField> fields;
  const QDir dir(QString::fromUtf8(vztest::SourceDir()) + "/bundle/files");
  for (const QString& name : dir.entryList({"*.ui"}, QDir::Files, QDir::Name)) {
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::ReadOnly)) continue;
    QXmlStreamReader xml(&file);
    std::vector<int> fieldDepths;
    int depth = 0;
    QString property;
    while (!xml.atEnd()) {
      xml.readNext();
      if (xml.isStartElement()) {
        ++depth;
        if (xml.name() == QLatin1String("widget") &&
            xml.attributes().value("class") == QLatin1String("VZTextField")) {
          fields.push_back({name.chopped(3), xml.attributes().value("name").toString(), {}});
          fieldDepths.push_back(depth);
        } else if (xml.name() == QLatin1String("property") && !fieldDepths.empty() &&
                   depth == fieldDepths.back() + 1) {
          property = xml.attributes().value("name").toString();
        } else if (xml.name() == QLatin1String("string") && property == QLatin1String("fieldKind")) {
          fields.back().kindInNib = xml.readElementText();
          --depth;
        }
      } else if (xml.isEndElement()) {
        if (!fieldDepths.empty() && depth == fieldDepths.back() && xml.name() == QLatin1String("widget"))
          fieldDepths.pop_back();
        if (xml.name() == QLatin1String("property")) property.clear();
        --depth;
      }
    }
  }
  return fields;
}

// The sources that make a field in code.
QStringList FieldMakingSources() {
  QStringList found;
  const QString src = QString::fromUtf8(vztest::SourceDir()) + "/src";
  QDirIterator it(src, {"*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    if (path.endsWith("/platform/ui/text_field.cpp") || path.endsWith("/platform/ui/field_kind.cpp"))
      continue;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) continue;
    const QString text = QString::fromUtf8(file.readAll());
    if (text.contains("new VZTextField") || text.contains(": VZTextField(parent)")) found << path;
  }
  return found;
}

TEST(FieldKindTest, EveryFieldTheAppCanShowHasAKind) {
  const std::vector<NibField> fields = NibFields();
  ASSERT_GT(fields.size(), 100u) << "the nibs' fields were not found";
  std::set<QString> nibNames;
  for (const NibField& f : fields) {
    nibNames.insert(f.nib);
    const VZFieldKind kind =
        f.kindInNib.isEmpty() ? VZFieldKindOf(f.nib, f.object) : VZFieldKindNamed(f.kindInNib);
    EXPECT_NE(kind, VZFieldKind::Unset)
        << f.nib.toStdString() << " " << f.object.toStdString() << " has no kind";
  }
  const QStringList sources = FieldMakingSources();
  EXPECT_GE(sources.size(), 6);
  for (const QString& path : sources) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(file.readAll()).contains("setFieldKind("))
        << path.toStdString() << " makes a field without a kind";
  }
  // No row of the table names a field that is gone.
  int codeRows = 0;
  for (const VZFieldKindEntry& entry : VZFieldKindTable()) {
    const QString owner = QString::fromLatin1(entry.owner);
    if (nibNames.count(owner)) {
      EXPECT_TRUE(std::any_of(
          fields.begin(), fields.end(),
          [&](const NibField& f) { return f.nib == owner && f.object == QLatin1String(entry.object); }))
          << entry.owner << " " << entry.object;
    } else {
      ++codeRows;
    }
  }
  EXPECT_EQ(size_t(VZFieldKindTable().size()), fields.size() + size_t(codeRows)) << "one row a field";
  std::printf("field kinds: %zu nib fields, %d made in code\n", fields.size(), codeRows);
}

// How each kind takes the four values: whole (true) or refused at some key (false).
struct KindRow {
  VZFieldKind kind;
  int places;
  bool tenPointFive, thousandPointFifty, twoPoints, threePlaces;
};

const KindRow kKindRows[] = {
    {VZFieldKind::Text, 2, true, true, true, true},
    {VZFieldKind::Secret, 2, true, true, true, true},
    {VZFieldKind::Code, 2, false, false, false, false},
    {VZFieldKind::Digits, 2, false, false, false, false},
    {VZFieldKind::Shares, 2, false, false, false, false},
    {VZFieldKind::Amount, 2, true, true, false, false},
    {VZFieldKind::Price, 2, true, true, false, false},
    {VZFieldKind::Price, 3, true, true, false, true},
};

const KindRow& RowOf(VZFieldKind kind, int places) {
  for (const KindRow& row : kKindRows)
    if (row.kind == kind && (kind != VZFieldKind::Price || row.places == places)) return row;
  return kKindRows[0];
}

class FieldKindTypingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VZViewAnimation::setAnimationsEnabled(false);
    m_window.resize(320, 480);
    auto* content = new VZView;
    m_layers->setRootView(content);
    m_field = new VZTextField(content);
    m_field->setGeometry(20, 80, 200, 31);
    m_field->setShowsSoftKeyboard(true);
    QObject::connect(m_field, &VZTextField::refused, m_field, [this](const QString& w) { m_refusals << w; });
    m_window.show();
    m_window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
  }
  void TearDown() override { VZViewAnimation::setAnimationsEnabled(true); }

  VZAlertView* ShownAlert() const {
    for (VZAlertView* alert : m_window.findChildren<VZAlertView*>())
      if (alert->isShown()) return alert;
    return nullptr;
  }
  // A tap on the word's 确定, once it has gone.
  static void Close(VZAlertView* alert) {
    QPointer<VZAlertView> shown(alert);
    alert->clickButton(0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shown || !shown->isShown(); }));
  }
  void Begin(VZFieldKind kind, int places) {
    if (VZAlertView* alert = ShownAlert()) Close(alert);
    m_field->setFieldKind(kind);
    m_field->setPlaces(places);
    m_field->setText(QString());
    m_refusals.clear();
    m_field->becomeFirstResponder();
    // The keyboard follows the kind's pad.
    VZSoftKeyboard::shared().follow(m_field);
  }
  // On the keyboard the field's kind brings up: its own keys, else the key the page lays over it.
  void TypeOnPad(const QString& text) {
    VZSoftKeyboardView* pad = VZSoftKeyboard::shared().view();
    for (QChar c : text) {
      bool pressed = false;
      if (pad && VZSoftKeyboard::shared().input() == m_field) {
        for (const VZSoftKey& key : VZSoftKeysOf(pad->layout()))
          if (key.kind == VZSoftKey::Character && key.text == QString(c)) {
            pad->pressKey(key);
            pressed = true;
            break;
          }
      }
      if (!pressed) m_field->typeText(QString(c));
    }
  }
  // Shown as typed, or refused with a word: the part before the refused key kept, an alert saying it.
  void Check(const QString& typed, bool whole, const std::string& how) {
    const QString shown = m_field->text();
    if (whole) {
      EXPECT_EQ(shown, typed) << how;
      EXPECT_TRUE(m_refusals.isEmpty()) << how << " " << m_refusals.join(',').toStdString();
      EXPECT_EQ(ShownAlert(), nullptr) << how;
      return;
    }
    EXPECT_TRUE(typed.startsWith(shown) && shown != typed) << how << ": shows " << shown.toStdString();
    ASSERT_EQ(m_refusals.size(), 1) << how << " is said once";
    VZAlertView* alert = ShownAlert();
    ASSERT_NE(alert, nullptr) << how;
    EXPECT_EQ(alert->message(), m_refusals[0]) << how;
    // Keys meanwhile reach no field.
    QTest::keyClicks(m_field, "7");
    EXPECT_EQ(m_field->text(), shown) << how;
    Close(alert);
    EXPECT_TRUE(m_field->hasFocus()) << how << ": the field keeps the keys after the word";
  }

  QWidget m_window;
  VZWindowLayers* m_layers = new VZWindowLayers(&m_window);
  VZTextField* m_field = nullptr;
  QStringList m_refusals;
};

TEST_F(FieldKindTypingTest, EveryFieldShowsWhatWasTypedOrRefusesVisibly) {
  // Each row of the list, as the nib loader or the form gives it its kind; prices on both ticks.
  int cases = 0;
  for (const VZFieldKindEntry& entry : VZFieldKindTable()) {
    for (int places : {2, 3}) {
      if (places == 3 && entry.kind != VZFieldKind::Price) continue;
      const KindRow& row = RowOf(entry.kind, places);
      const std::pair<const char*, bool> values[] = {{"10.5", row.tenPointFive},
                                                     {"1000.50", row.thousandPointFifty},
                                                     {"8.5.5", row.twoPoints},
                                                     {"1.995", row.threePlaces}};
      for (const auto& [value, whole] : values) {
        const std::string how = std::string(entry.owner) + " " + entry.object + " (" +
                                VZFieldKindName(entry.kind).toStdString() + std::to_string(places) + ") " +
                                value;
        Begin(entry.kind, places);
        QTest::keyClicks(m_field, value);
        Check(QString::fromLatin1(value), whole, how + " on the keyboard");
        Begin(entry.kind, places);
        TypeOnPad(QString::fromLatin1(value));
        Check(QString::fromLatin1(value), whole, how + " on the pad");
        ++cases;
      }
    }
  }
  EXPECT_GT(cases, 4 * 130);
}

// What a form sends of a number field is the number it shows: leading zeros and a bare point go, places
// typed stay; a text that is no number of its kind is left for the form's own check (and its word).
TEST(FieldKindRules, ANumberIsSentAsTheNumberItReads) {
  const struct {
    VZFieldKind kind;
    const char* typed;
    const char* settled;
    bool aboveZero;
  } rows[] = {
      {VZFieldKind::Shares, "00100", "100", true},   {VZFieldKind::Shares, "0", "0", false},
      {VZFieldKind::Shares, "000", "0", false},      {VZFieldKind::Shares, "100.", "100.", true},
      {VZFieldKind::Shares, "12a", "12a", false},    {VZFieldKind::Amount, "1.", "1", true},
      {VZFieldKind::Amount, "0", "0", false},        {VZFieldKind::Amount, "0.00", "0.00", false},
      {VZFieldKind::Amount, "007.50", "7.50", true}, {VZFieldKind::Amount, "0.5", "0.5", true},
      {VZFieldKind::Amount, "00.", "0", false},      {VZFieldKind::Amount, "1.2.3", "1.2.3", false},
      {VZFieldKind::Amount, ".5", ".5", true},       {VZFieldKind::Price, "01.995", "1.995", true},
      {VZFieldKind::Price, "7.", "7", true},         {VZFieldKind::Price, "", "", false},
      {VZFieldKind::Code, "000001", "000001", true}, {VZFieldKind::Digits, "0012", "0012", true},
      {VZFieldKind::Secret, "001.", "001.", false},
  };
  for (const auto& row : rows) {
    const std::string how = VZFieldKindName(row.kind).toStdString() + " " + row.typed;
    EXPECT_EQ(VZFieldKindSettled(row.kind, row.typed), QString::fromLatin1(row.settled)) << how;
    if (row.kind == VZFieldKind::Code || row.kind == VZFieldKind::Digits || row.kind == VZFieldKind::Secret)
      continue;
    EXPECT_EQ(VZFieldKindAboveZero(VZFieldKindSettled(row.kind, row.typed)), row.aboveZero) << how;
  }
  // The field itself: settling puts the number in it, so the form shows what it sends.
  VZTextField field;
  field.setFieldKind(VZFieldKind::Shares);
  field.setText(" 00100 ");
  EXPECT_EQ(VZSettledText(&field), "100");
  EXPECT_EQ(field.text(), "100");
  field.setFieldKind(VZFieldKind::Text);
  field.setText(" 00100 ");
  EXPECT_EQ(VZSettledText(&field), "00100");
  EXPECT_EQ(field.text(), " 00100 ") << "free text stays as typed";
  EXPECT_EQ(VZSettledText(nullptr), "");
}

// A price step moves by the tick of the places the security takes and keeps them.
TEST(FieldKindRules, APriceStepKeepsThePlacesOfItsSecurity) {
  const struct {
    const char* price;
    int places, count;
    const char* stepped;
  } rows[] = {
      {"1.995", 3, 1, "1.996"}, {"1.995", 3, -1, "1.994"}, {"2.000", 3, -1, "1.999"},
      {"1.999", 3, 1, "2.000"}, {"7.88", 2, 1, "7.89"},    {"7.88", 2, -1, "7.87"},
      {"10", 2, 1, "10.01"},    {"0.001", 3, -1, "0.000"}, {"1.995", 2, 1, "2.01"},
  };
  for (const auto& row : rows) {
    const VZDecimal price = *VZDecimal::Parse(QString::fromLatin1(row.price));
    EXPECT_EQ(VZPriceStepped(price, row.places, row.count), QString::fromLatin1(row.stepped))
        << row.price << " " << row.places << " " << row.count;
  }
  EXPECT_EQ(VZPriceTick(3), VZDecimal::FromUnits(10));
  EXPECT_EQ(VZPriceTick(2), VZDecimal::FromFen(1));
}

// Each number kind has its length, a form may keep a field to fewer, and a key past it is refused with the
// length's word, once, as every other refused key; the field keeps what it held.
TEST_F(FieldKindTypingTest, EachNumberFieldHasItsLengthAndSaysSo) {
  const struct {
    VZFieldKind kind;
    int limit;  // 0: the kind's own
    int length;
    const char* word;
  } rows[] = {
      {VZFieldKind::Shares, 0, kVZSharesLength, "数量最多12位"},
      {VZFieldKind::Shares, 8, 8, "数量最多8位"},
      {VZFieldKind::Amount, 0, kVZAmountLength, "金额最多12位"},
      {VZFieldKind::Price, 0, kVZPriceLength, "价格最多10位"},
  };
  int fields = 0;
  for (const VZFieldKindEntry& entry : VZFieldKindTable()) {
    for (const auto& row : rows) {
      if (row.kind != entry.kind) continue;
      const std::string how =
          std::string(entry.owner) + " " + entry.object + " kept to " + std::to_string(row.length);
      Begin(entry.kind, 2);
      m_field->setLimit(row.limit);
      const QString digits = QString(14, QLatin1Char('1'));
      TypeOnPad(digits);
      EXPECT_EQ(m_field->text(), digits.left(row.length)) << how;
      ASSERT_EQ(m_refusals, QStringList{QString::fromUtf8(row.word)}) << how << ": said once";
      VZAlertView* alert = ShownAlert();
      ASSERT_NE(alert, nullptr) << how;
      EXPECT_EQ(alert->message(), QString::fromUtf8(row.word)) << how;
      Close(alert);
      EXPECT_EQ(m_field->text(), digits.left(row.length)) << how;
      m_field->setLimit(0);
      ++fields;
    }
  }
  EXPECT_GT(fields, 60);
  // Codes, digits and free text have no length of their own here.
  for (VZFieldKind kind : {VZFieldKind::Code, VZFieldKind::Digits, VZFieldKind::Text, VZFieldKind::Secret})
    EXPECT_EQ(VZFieldKindLength(kind), 0);
}

// Leaving a number field shows the number it reads ("00100" as 100), what the form will send.
TEST_F(FieldKindTypingTest, LeavingANumberFieldShowsTheNumberItReads) {
  const struct {
    VZFieldKind kind;
    const char* typed;
    const char* shown;
  } rows[] = {{VZFieldKind::Shares, "00100", "100"},
              {VZFieldKind::Amount, "1.", "1"},
              {VZFieldKind::Price, "007.85", "7.85"},
              {VZFieldKind::Code, "000001", "000001"}};
  for (const auto& row : rows) {
    Begin(row.kind, 2);
    TypeOnPad(QString::fromLatin1(row.typed));
    EXPECT_EQ(m_field->text(), QString::fromLatin1(row.typed)) << "as typed while editing";
    m_field->resignFirstResponder();
    EXPECT_EQ(m_field->text(), QString::fromLatin1(row.shown)) << row.typed;
  }
}

TEST(FieldKindRules, EachKindsPadAndWords) {
  EXPECT_EQ(VZFieldKindKeyboardType(VZFieldKind::Shares), VZKeyboardTypeNumberPad);
  EXPECT_EQ(VZFieldKindKeyboardType(VZFieldKind::Price), VZKeyboardTypeDecimalPad);
  EXPECT_EQ(VZFieldKindKeyboardType(VZFieldKind::Amount), VZKeyboardTypeDecimalPad);
  // Passwords open on the digits page, as the trading login's do.
  EXPECT_EQ(VZFieldKindKeyboardType(VZFieldKind::Secret), VZKeyboardTypeNumbersAndPunctuation);
  EXPECT_EQ(VZFieldKindRefusal(VZFieldKind::Shares, 2, "100.5"), QString::fromUtf8("数量只能是整数"));
  EXPECT_EQ(VZFieldKindRefusal(VZFieldKind::Price, 2, "1.995"), QString::fromUtf8("价格最多两位小数"));
  EXPECT_EQ(VZFieldKindRefusal(VZFieldKind::Price, 3, "1.9955"), QString::fromUtf8("价格最多三位小数"));
  EXPECT_EQ(VZFieldKindRefusal(VZFieldKind::Price, 2, "8.5."), QString::fromUtf8("只能有一个小数点"));
  EXPECT_EQ(VZFieldKindRefusal(VZFieldKind::Amount, 2, "1."), QString());
  EXPECT_EQ(VZFieldKindRefusal(VZFieldKind::Amount, 2, "."), QString::fromUtf8("请先输入整数部分"));
  for (const VZFieldKindEntry& entry : VZFieldKindTable())
    EXPECT_EQ(VZFieldKindNamed(VZFieldKindName(entry.kind)), entry.kind);
}

}  // namespace
