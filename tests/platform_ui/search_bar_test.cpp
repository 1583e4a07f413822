// The search bar: the delegate hears editing begin, typed changes (not text set in code), the search key
// and the cancel button; the cancel button shows only when asked.
#include "platform/ui/search_bar.h"

#include <gtest/gtest.h>

#include <QTest>

#include "platform/ui/button.h"
#include "support/qt_gui_app.h"
#include "support/touch.h"

namespace {

// Records a search bar's delegate calls as strings in one list, so a single comparison checks both
// their content and their order. The test first changes the text in code and expects silence, then
// focuses the field, types, presses Return and taps the cancel button. The recorder is created
// before the bar and so outlives it.
class Recorder : public IVZSearchBarDelegate {
 public:
  QStringList calls;
  void searchBarTextDidBeginEditing(VZSearchBar*) override { calls << "begin"; }
  void searchBarTextDidChange(VZSearchBar*, const QString& text) override { calls << "change " + text; }
  void searchBarSearchButtonClicked(VZSearchBar*) override { calls << "search"; }
  void searchBarCancelButtonClicked(VZSearchBar*) override { calls << "cancel"; }
};

TEST(SearchBarTest, TheDelegateHearsTypingTheSearchKeyAndTheCancelButton) {
  vztest::ManualUiClock clock;
  Recorder recorder;
  VZSearchBar bar;
  bar.setFrame(QRectF(0, 0, 320, 44));
  bar.setDelegate(&recorder);
  bar.show();
  EXPECT_TRUE(bar.cancelButton()->isHidden());
  bar.setShowsCancelButton(true);
  bar.setCancelButtonTitle("取消");
  EXPECT_FALSE(bar.cancelButton()->isHidden());
  EXPECT_LT(bar.textField()->geometry().right(), bar.cancelButton()->frame().left());

  bar.setText("set");
  EXPECT_TRUE(recorder.calls.isEmpty()) << "text set in code tells nothing";
  // Emptied again so that typing starts from nothing; otherwise the first report would carry the
  // old text too.
  bar.setText(QString());
  // Taking the focus is what produces the "begin" entry.
  EXPECT_TRUE(bar.textField()->becomeFirstResponder());
  QTest::keyClicks(bar.textField(), "ab");
  QTest::keyClick(bar.textField(), Qt::Key_Backspace);
  QTest::keyClick(bar.textField(), Qt::Key_Return);
  vztest::Finger finger(bar.cancelButton(), &clock);
  // The point is in the button's own coordinates, since the finger was made for the button and not
  // the bar.
  finger.Tap(QPointF(10, 10));
  EXPECT_EQ(recorder.calls, QStringList({"begin", "change a", "change ab", "change a", "search", "cancel"}));
  // Neither the search key nor the cancel button clears the text.
  EXPECT_EQ(bar.text(), "a");
  EXPECT_TRUE(bar.resignFirstResponder());
  EXPECT_FALSE(bar.isFirstResponder());
}

}  // namespace
