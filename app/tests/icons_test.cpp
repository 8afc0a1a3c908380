// The pictures drawn in code: the two button glyphs and the program's icon.
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QtTest>

#include "app/icons.h"

namespace {

// Renders the code-drawn icons to QImage and judges them by their pixels, with no reference
// pictures to compare against. The three helpers scan an image for coverage, greyness or a given
// colour, and the test slots combine their answers. glyphs runs once for each row of glyphs_data,
// while programIconAtEverySize loops over its sizes within a single run.
int OpaquePixels(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += qAlpha(image.pixel(x, y)) > 0;
    return n;
}

// Fully transparent pixels are skipped, so an image with nothing drawn counts as grey. glyphs
// rules that out by comparing the pixel counts first.
bool AllGrey(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            if (qAlpha(c) > 0 && (qRed(c) != qGreen(c) || qGreen(c) != qBlue(c))) return false;
        }
    return true;
}

// Only pixels with alpha 255 reach match, so a half-transparent edge cannot satisfy a colour test.
bool HasColour(const QImage& image, const std::function<bool(QRgb)>& match)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) == 255 && match(image.pixel(x, y))) return true;
    return false;
}

}  // namespace

class IconsTest : public QObject {
    Q_OBJECT

private slots:
    void glyphs_data()
    {
        QTest::addColumn<QIcon>("icon");
        QTest::addColumn<QString>("name");
        QTest::newRow("about") << icons::AboutGlyph() << "about";
        QTest::newRow("calculator") << icons::CalculatorGlyph() << "calculator";
    }

    void glyphs()
    {
        QFETCH(QIcon, icon);
        QFETCH(QString, name);

        const QImage normal = icon.pixmap(QSize(16, 16), QIcon::Normal).toImage();
        const QImage disabled = icon.pixmap(QSize(16, 16), QIcon::Disabled).toImage();
        QCOMPARE(normal.size(), QSize(16, 16));
        QCOMPARE(disabled.size(), QSize(16, 16));
        // Integer division gives 85, so at least 86 of the 256 pixels must be drawn.
        QVERIFY(OpaquePixels(normal) > 16 * 16 / 3);
        QCOMPARE(OpaquePixels(disabled), OpaquePixels(normal));  // the same shape, greyed
        QVERIFY(!AllGrey(normal));
        QVERIFY(AllGrey(disabled));

        if (name == QLatin1String("about")) {
            // A red question mark on a yellow disc.
            QVERIFY(HasColour(normal, [](QRgb c) { return qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) < 80; }));
            QVERIFY(HasColour(normal, [](QRgb c) { return qRed(c) > 180 && qGreen(c) < 60 && qBlue(c) < 60; }));
            QCOMPARE(qAlpha(normal.pixel(0, 0)), 0);  // round, so the corners stay clear
        }
    }

    void programIconAtEverySize()
    {
        const QIcon icon = icons::ProgramIcon();
        for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
            const QImage image = icon.pixmap(QSize(size, size)).toImage();
            QVERIFY2(image.size() == QSize(size, size), qPrintable(QString::number(size)));
            // More than half must be covered: at size 16 that is at least 129 of 256 pixels.
            QVERIFY2(OpaquePixels(image) > size * size / 2, qPrintable(QString::number(size)));
            QVERIFY2(!AllGrey(image), qPrintable(QString::number(size)));
        }
    }
};

// QTEST_MAIN creates the application object that QPixmap needs.
QTEST_MAIN(IconsTest)
#include "icons_test.moc"
