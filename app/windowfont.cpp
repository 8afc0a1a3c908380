#include "app/windowfont.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QStyle>

#include "app/controls.h"
#include "app/windowlayout.h"

// "MS Sans Serif" 8 pt where it exists. Elsewhere the desktop's own sans at 8 pt, its letters set
// just close enough that the longest caption still ends before the field placed after it (the
// metatechnology field, the delay field after the watch box), never so close that letters
// touch: a large desktop font is taken a pixel smaller instead. Closer spacing keeps the one
// font: a narrower face would be a second font to load.
QFont WindowFont()
{
    const auto prepare = [](QFont& font) {
        font.setPointSize(8);
        // Plain Cyrillic and Latin need no shaping; skipping it halves the cost of every text.
        font.setStyleStrategy(QFont::PreferNoShaping);
        // Fully hinted, as the system drew 8-point text: each glyph is drawn once, not once per
        // sub-pixel offset.
        font.setHintingPreference(QFont::PreferFullHinting);
    };
    QFont font(QStringLiteral("MS Sans Serif"));
    prepare(font);
    if (QFontDatabase::families().contains(font.family())) return font;
    font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    prepare(font);
    // The real family behind an alias such as "Sans Serif", asked once: Qt would otherwise ask
    // fontconfig to sort all fonts for the alias again for every script the window shows.
    if (const QString family = QFontInfo(font).family(); !family.isEmpty()) font.setFamily(family);
    const QStyle* style = QApplication::style();
    const int box = style->pixelMetric(QStyle::PM_IndicatorWidth) + style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
    using namespace layout;
    return FitCaptions(
        font, {{kMetaCaption, kMetaFieldX - kMetaLabelX - 2}, {kWatchCaption, kWatchDelayX - kWatchBoxX - box - 2}});
}
