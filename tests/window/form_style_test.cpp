// The form style draws what its base style draws, from its copies and plain
// fills: each element drawn by both into pictures of the same ground.

#include "window/form_style.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <QtTest>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/window/window_test_fixture.h"
#include "window/design_window.h"
#include "window/form_layout.h"

namespace ferrovane {
namespace {

// Draws window elements twice, with the form style and with a fresh instance of the application's
// own style, and compares the two pictures pixel by pixel. init() builds a new base style and form
// before a test function or data row runs, and DrawnByBoth() runs one drawing callback for both
// styles on the same ground and font. LargestDifference() turns the pair into one number: text
// must give 0, indicators, edit frames and the scroll bar may give 1, group box frames 8. Several
// tests draw a look more than once in a picture, so that a kept copy is compared as well as the
// first drawing.
constexpr QSize kPicture{260, 140};

// The largest difference of a colour channel between two pictures.
int LargestDifference(const QImage& a, const QImage& b) {
  // Walks the size of `a`, so `b` must be at least as large; alpha is left out of the result.
  int largest = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y);
      const QRgb q = b.pixel(x, y);
      // The channels are not summed: (10, 20, 30) against (12, 20, 25) gives differences of 2, 0
      // and 5, and so a result of 5.
      largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q))});
    }
  }
  return largest;
}

// A dark palette of the kind a desktop's dark scheme gives.
QPalette DarkPalette() {
  // The first colour is the button's and the second the window's, so the ground of these tests is
  // 0x2a. Qt derives the other roles from the two, and the calls below replace those that matter
  // here in the active, inactive and disabled groups alike.
  QPalette palette(QColor(0x35, 0x35, 0x35), QColor(0x2a, 0x2a, 0x2a));
  palette.setColor(QPalette::WindowText, QColor(0xf0, 0xf0, 0xf0));
  palette.setColor(QPalette::Text, QColor(0xf0, 0xf0, 0xf0));
  palette.setColor(QPalette::ButtonText, QColor(0xf0, 0xf0, 0xf0));
  palette.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
  palette.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
  return palette;
}

// Whether every channel of `pixel` lies between those of `from` and `to`.
bool Between(QRgb pixel, const QColor& from, const QColor& to) {
  // Either end may be the darker one, hence the min and max. One step of slack on both sides
  // allows for rounding: between 0x2a (42) and 0xf0 (240) the values 41 to 241 pass, and between
  // two equal ends of 64 the values 63 to 65.
  const auto within = [](int value, int a, int b) {
    return value >= std::min(a, b) - 1 && value <= std::max(a, b) + 1;
  };
  return within(qRed(pixel), from.red(), to.red()) &&
         within(qGreen(pixel), from.green(), to.green()) &&
         within(qBlue(pixel), from.blue(), to.blue());
}

}  // namespace

class FormStyleTest : public WindowTestFixture {
  Q_OBJECT

 private slots:
  void init();
  void indicatorsAsTheBaseDrawsThem_data();
  void indicatorsAsTheBaseDrawsThem();
  void editFramesAsTheBaseDrawsThem_data();
  void editFramesAsTheBaseDrawsThem();
  void aLineOfTextAsTheBaseDrawsIt_data();
  void aLineOfTextAsTheBaseDrawsIt();
  void everyTextOfTheFormAsTheBaseDrawsIt();
  void otherTextIsTheBaseStyles();
  void aScrollBarAsTheBaseDrawsIt();
  void groupBoxFramesCloseToTheBaseStyles();
  void groupBoxFramesTakeThePalettesColours();
  void inADarkPaletteAsTheBaseDrawsThem();

 private:
  using Drawing = std::function<void(const QStyle& style, QPainter& painter)>;
  // `drawing` by the form style and by its base style, each on the form's ground.
  std::pair<QImage, QImage> DrawnByBoth(const Drawing& drawing) const;

  // Not owned: the style comes from FormStyle::Shared() and is never deleted here.
  FormStyle* style_ = nullptr;
  // Owned, because QStyleFactory::create() hands its caller a new style.
  std::unique_ptr<QStyle> base_;
  // Replaced in init(), so a palette that one test sets on the form does not reach the next test.
  std::unique_ptr<QWidget> form_;
};

void FormStyleTest::init() {
  style_ = FormStyle::Shared(FormFont());
  // The key is the name of the style the application runs with, so the comparison follows that
  // style instead of naming a fixed one.
  base_.reset(QStyleFactory::create(QApplication::style()->name()));
  form_ = std::make_unique<QWidget>();
  form_->setFont(FormFont());
  form_->resize(kPicture);
}

std::pair<QImage, QImage> FormStyleTest::DrawnByBoth(const Drawing& drawing) const {
  const auto drawn = [&](const QStyle& style) {
    // RGB32 holds no alpha, so antialiased edges are blended into the ground and the pixels read
    // back are opaque.
    QImage picture(kPicture, QImage::Format_RGB32);
    picture.fill(form_->palette().color(QPalette::Window));
    QPainter painter(&picture);
    // A painter on an image starts with the image's default font, not the form's.
    painter.setFont(form_->font());
    drawing(style, painter);
    return picture;
  };
  // The form style's picture comes first; callers rely on this order when they unpack the pair as
  // `form` and `base`.
  return {drawn(*style_), drawn(*base_)};
}

void FormStyleTest::indicatorsAsTheBaseDrawsThem_data() {
  QTest::addColumn<int>("element");
  QTest::addColumn<int>("state");
  // Elements and states travel through the table as plain ints, the type of their columns, and the
  // test casts them back to Qt's enums.
  const int on = QStyle::State_Enabled | QStyle::State_On;
  const int off = QStyle::State_Enabled | QStyle::State_Off;
  QTest::newRow("check box on") << int(QStyle::PE_IndicatorCheckBox) << on;
  QTest::newRow("check box off") << int(QStyle::PE_IndicatorCheckBox) << off;
  // Leaving State_Enabled out is what makes this row the disabled look.
  QTest::newRow("check box disabled") << int(QStyle::PE_IndicatorCheckBox) << int(QStyle::State_On);
  QTest::newRow("check box pressed")
      << int(QStyle::PE_IndicatorCheckBox) << (on | QStyle::State_Sunken);
  QTest::newRow("radio button on") << int(QStyle::PE_IndicatorRadioButton) << on;
  QTest::newRow("radio button off") << int(QStyle::PE_IndicatorRadioButton) << off;
  QTest::newRow("radio button disabled")
      << int(QStyle::PE_IndicatorRadioButton) << int(QStyle::State_Off);
}

void FormStyleTest::indicatorsAsTheBaseDrawsThem() {
  QFETCH(int, element);
  QFETCH(int, state);
  // The same look at several places, the later ones from the copy.
  const auto [form, base] = DrawnByBoth([&](const QStyle& style, QPainter& painter) {
    // The places are more than 13 pixels apart in x, so the three indicators never overlap: they
    // cover 3 to 15, 40 to 52 and 77 to 89.
    for (const QPoint at : {QPoint(3, 4), QPoint(40, 9), QPoint(77, 30)}) {
      QStyleOptionButton option;
      option.initFrom(form_.get());
      // Assigned, not added: the flags that initFrom() took from the form are dropped, and the row
      // alone decides the state.
      option.state = QStyle::State(state);
      // Setting the state does not change the palette's colour group, so the group has to be
      // matched to it by hand, or a disabled indicator would be drawn in enabled colours.
      option.palette.setCurrentColorGroup((state & QStyle::State_Enabled) ? QPalette::Active
                                                                          : QPalette::Disabled);
      option.rect = QRect(at, QSize(13, 13));
      style.drawPrimitive(QStyle::PrimitiveElement(element), &option, &painter, form_.get());
    }
  });
  QVERIFY(LargestDifference(form, base) <= 1);
}

void FormStyleTest::editFramesAsTheBaseDrawsThem_data() {
  QTest::addColumn<QRect>("rect");
  QTest::newRow("weapon name") << QRect(10, 10, 245, 21);
  QTest::newRow("damage") << QRect(4, 50, 73, 21);
  QTest::newRow("beside a check box") << QRect(100, 60, 40, 20);
  QTest::newRow("smallest stretched") << QRect(20, 90, 10, 10);
  // At the second place this frame starts at y 125 and would end at 154, so the picture's lower
  // edge cuts it after 15 of its 30 rows.
  QTest::newRow("too small to stretch") << QRect(40, 90, 8, 30);
}

void FormStyleTest::editFramesAsTheBaseDrawsThem() {
  QFETCH(QRect, rect);
  const auto [form, base] = DrawnByBoth([&](const QStyle& style, QPainter& painter) {
    // Twice: drawn, then from the copy.
    for (const QPoint shift : {QPoint(0, 0), QPoint(0, 35)}) {
      QStyleOptionFrame option;
      option.initFrom(form_.get());
      // Added to the flags from initFrom(), which carry the form's enabled state.
      option.state |= QStyle::State_Sunken;
      // A QStyleOptionFrame starts with a line width of 0, so the width is asked of the style that
      // is drawing.
      option.lineWidth = style.pixelMetric(QStyle::PM_DefaultFrameWidth, &option);
      option.rect = rect.translated(shift);
      style.drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, form_.get());
    }
  });
  QVERIFY(LargestDifference(form, base) <= 1);
}

void FormStyleTest::aLineOfTextAsTheBaseDrawsIt_data() {
  QTest::addColumn<int>("pointSize");
  QTest::addColumn<int>("flags");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("family");  // empty: the form's own
  // Held as an int because a test table checks the streamed type against its column; the int()
  // casts in the rows below serve the same purpose.
  const int left = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic;
  const QString wide = "Dynamic Multispectral Chameleon Surface (TL11) (ZQ99)";
  QTest::newRow("check box caption")
      << 8 << left << "Zero-G Compensator (TL9) (W55-7)" << QString();
  QTest::newRow("label") << 8 << int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextExpandTabs)
                         << "Weapon Name" << QString();
  QTest::newRow("group box title")
      << 8 << int(Qt::AlignLeft | Qt::TextShowMnemonic) << "Recognition Grip Features" << QString();
  QTest::newRow("title") << 16 << left << "Beam Weapons" << QString();
  QTest::newRow("heading") << 12 << left << "Output" << QString();
  QTest::newRow("caption wider than its room") << 8 << left << wide << QString();
  QTest::newRow("title higher than its room") << 28 << left << "Beam Weapons" << QString();
  QTest::newRow("another font") << 8 << left << "Zero-G Compensator (TL9) (W55-7)"
                                << "DejaVu Sans";
  QTest::newRow("another font, wider than its room") << 8 << left << wide << "DejaVu Sans";
  QTest::newRow("another font, higher than its room") << 28 << left << "Beam Weapons"
                                                      << "DejaVu Sans";
}

void FormStyleTest::aLineOfTextAsTheBaseDrawsIt() {
  QFETCH(int, pointSize);
  QFETCH(int, flags);
  QFETCH(QString, text);
  QFETCH(QString, family);
  const auto [form, base] = DrawnByBoth([&](const QStyle& style, QPainter& painter) {
    QFont font = form_->font();
    font.setPointSize(pointSize);
    // Replaces the whole family list, so the form's own family is not left in front of the one
    // under test.
    if (!family.isEmpty()) font.setFamilies({family});
    // Overrides the font that DrawnByBoth() set on this painter.
    painter.setFont(font);
    style.drawItemText(&painter, QRect(5, 7, 250, 30), flags, form_->palette(), true, text,
                       QPalette::WindowText);
  });
  // No tolerance here: a glyph shifted by a fraction of a pixel would already change the
  // antialiased edges and fail.
  QCOMPARE(LargestDifference(form, base), 0);
}

// Each caption, item, box title and label of the form, at its point size, as
// a check box or a label draws it: no kerning pair or missing glyph of the
// form's own texts may draw it differently.
void FormStyleTest::everyTextOfTheFormAsTheBaseDrawsIt() {
  // Holds views, not copies, so the captions must outlive this vector.
  std::vector<std::pair<std::string_view, int>> texts;
  for (const ControlSpec& spec : kControls) {
    texts.emplace_back(spec.caption(), kFormPointSize);
    for (std::string_view item : spec.items) texts.emplace_back(item, kFormPointSize);
  }
  for (const BoxPlace& box : BoxPlaces()) texts.emplace_back(box.caption, kFormPointSize);
  // Labels that wrap are left out, as the flags below draw a single line;
  // otherTextIsTheBaseStyles() covers wrapped text.
  for (const LabelPlace& label : LabelPlaces())
    if (!label.wordWrap) texts.emplace_back(label.text, label.pointSize);
  for (const auto& [text, pointSize] : texts) {
    const QString caption = ToQString(text);
    // `pointSize` is a structured binding, so the callback takes it through a named copy of its
    // own.
    const auto [form, base] =
        DrawnByBoth([&, pointSize = pointSize](const QStyle& style, QPainter& painter) {
          QFont font = form_->font();
          font.setPointSize(pointSize);
          painter.setFont(font);
          style.drawItemText(&painter, QRect(2, 4, kPicture.width() - 4, 30),
                             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic,
                             form_->palette(), true, caption, QPalette::WindowText);
        });
    // The caption in the message tells which text differs; the first one that does ends the test.
    QVERIFY2(LargestDifference(form, base) == 0, qPrintable(caption));
  }
}

void FormStyleTest::otherTextIsTheBaseStyles() {
  // Three kinds of text that are not an enabled, left-aligned single line: wrapped, centred with a
  // mnemonic, and disabled.
  const auto [form, base] = DrawnByBoth([&](const QStyle& style, QPainter& painter) {
    const QPalette& palette = form_->palette();
    const QRect rect(5, 5, 150, 60);
    style.drawItemText(&painter, rect, Qt::AlignLeft | Qt::TextWordWrap, palette, true,
                       "Freeze Ray: beamer up to 2d, pistol up to 3d, rifle up to 4d+1");
    style.drawItemText(&painter, rect.translated(0, 60), Qt::AlignCenter | Qt::TextShowMnemonic,
                       palette, true, "&Design");
    style.drawItemText(&painter, rect.translated(100, 60), Qt::AlignLeft | Qt::AlignVCenter,
                       palette, false, "None", QPalette::WindowText);
  });
  QCOMPARE(LargestDifference(form, base), 0);
}

void FormStyleTest::aScrollBarAsTheBaseDrawsIt() {
  // Declared on the stack as the form's child: it is destroyed at the end of the test, before the
  // form, and takes itself out of the form's children.
  QScrollBar bar(Qt::Vertical, form_.get());
  bar.setGeometry(0, 0, 14, kPicture.height() - 4);
  bar.setRange(0, 100);
  // A value inside the range leaves groove to draw both above and below the slider.
  bar.setValue(30);
  const auto [form, base] = DrawnByBoth([&](const QStyle& style, QPainter& painter) {
    // Filled by hand from the bar, because QScrollBar's initStyleOption() is protected.
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.orientation = Qt::Vertical;
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.sliderPosition = option.sliderValue = bar.value();
    option.pageStep = bar.pageStep();
    option.singleStep = bar.singleStep();
    // Asks for the arrows and the groove as well as the slider.
    option.subControls = QStyle::SC_All;
    // As the scroll bar's own painter, which ends at its edges.
    painter.setClipRect(option.rect);
    style.drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, &bar);
  });
  QVERIFY(LargestDifference(form, base) <= 1);
}

void FormStyleTest::groupBoxFramesCloseToTheBaseStyles() {
  QGroupBox outer("Laser Features", form_.get());
  outer.setGeometry(2, 2, 250, 130);
  // Declared after its parent so that it is destroyed first; a parent that went first would delete
  // this stack object.
  QGroupBox inner("Styling", &outer);
  inner.setGeometry(10, 40, 200, 60);
  // The frame of the box on the form, then of the box within it.
  for (QGroupBox* box : {&outer, &inner}) {
    const auto [form, base] = DrawnByBoth([&](const QStyle& style, QPainter& painter) {
      // Maps the box's corner to the form: the inner box at (10, 40) in the outer one at (2, 2)
      // lands at (12, 42).
      const QRect inForm(box->mapTo(form_.get(), QPoint()), box->size());
      QStyleOptionFrame option;
      option.initFrom(box);
      option.rect = inForm;
      // The outer frame goes first, so that the inner one is drawn over the ground the outer
      // leaves, as on the form.
      if (box == &inner) {
        QStyleOptionFrame outerOption;
        outerOption.initFrom(&outer);
        // The outer box is a direct child of the form, so its geometry needs no mapping.
        outerOption.rect = outer.geometry();
        style.drawPrimitive(QStyle::PE_FrameGroupBox, &outerOption, &painter, &outer);
      }
      style.drawPrimitive(QStyle::PE_FrameGroupBox, &option, &painter, box);
    });
    // The base style's frame is a stretched picture with a few softer pixels
    // at the corners.
    QVERIFY2(LargestDifference(form, base) <= 8, qPrintable(box->title()));
  }
}

void FormStyleTest::groupBoxFramesTakeThePalettesColours() {
  const QColor blue(0x40, 0x60, 0xa0);
  // Window and text colour are the same here, so a frame mixed from the two has nothing to show.
  QPalette plain(blue, blue);
  plain.setColor(QPalette::WindowText, blue);
  const QPalette palettes[] = {DarkPalette(), plain};
  for (const QPalette& palette : palettes) {
    // Set before the box is made, which inherits it; DrawnByBoth() fills the ground from the same
    // palette.
    form_->setPalette(palette);
    QGroupBox box("Laser Features", form_.get());
    box.setGeometry(2, 2, 250, 130);
    const auto [form, base] = DrawnByBoth([&](const QStyle& style, QPainter& painter) {
      QStyleOptionFrame option;
      option.initFrom(&box);
      option.rect = box.geometry();
      style.drawPrimitive(QStyle::PE_FrameGroupBox, &option, &painter, &box);
    });
    const QColor ground = palette.color(QPalette::Window);
    const QColor text = palette.color(QPalette::WindowText);
    int shown = 0;
    for (int y = 0; y < form.height(); ++y) {
      for (int x = 0; x < form.width(); ++x) {
        const QRgb pixel = form.pixel(x, y);
        // The form style's picture is judged against the palette's two colours here, not against
        // the base style's picture.
        QVERIFY2(Between(pixel, ground, text), qPrintable(QString("%1,%2").arg(x).arg(y)));
        // Red alone is enough. On the dark ground of 42 a pixel counts from 47 up; with the plain
        // palette Between() holds red to 63 to 65, which never passes the threshold of 4.
        if (std::abs(qRed(pixel) - ground.red()) > 4) ++shown;
      }
    }
    // The frame shows in a dark palette, lighter than the ground; where the
    // text colour is the window's, it cannot.
    QCOMPARE(shown > 0, text != ground);
  }
}

void FormStyleTest::inADarkPaletteAsTheBaseDrawsThem() {
  // Both the ground and the options take their colours from this palette, so a copy made under a
  // lighter one would show as a difference.
  form_->setPalette(DarkPalette());
  const auto [form, base] = DrawnByBoth([&](const QStyle& style, QPainter& painter) {
    // Inside the callback, so that both styles start at x 3; the indicators then stand at 3, 23,
    // 43 and 63.
    int left = 3;
    for (const QStyle::PrimitiveElement element :
         {QStyle::PE_IndicatorCheckBox, QStyle::PE_IndicatorRadioButton}) {
      for (const QStyle::State state : {QStyle::State_On, QStyle::State_Off}) {
        QStyleOptionButton option;
        option.initFrom(form_.get());
        option.state |= state;
        option.rect = QRect(left, 4, 13, 13);
        style.drawPrimitive(element, &option, &painter, form_.get());
        left += 20;
      }
    }
    QStyleOptionFrame option;
    option.initFrom(form_.get());
    option.state |= QStyle::State_Sunken;
    option.lineWidth = style.pixelMetric(QStyle::PM_DefaultFrameWidth, &option);
    for (const QRect rect : {QRect(4, 30, 73, 21), QRect(4, 60, 40, 21)}) {
      option.rect = rect;
      style.drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, form_.get());
    }
  });
  QVERIFY(LargestDifference(form, base) <= 1);
  // The edit's inside is the palette's base colour.
  QCOMPARE(QColor(form.pixel(40, 40)), DarkPalette().color(QPalette::Base));
}

}  // namespace ferrovane

// Supplies main() with the application object that widgets, fonts and palettes need. The moc
// include below belongs to it, because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(ferrovane::FormStyleTest)
#include "form_style_test.moc"
#include "window/qt_text.h"
