// One program that copies several times over the same X connection, as a viewer does when the
// user copies again: first a picture, then every DELAY_MS the same text, COPIES times. It says
// so on stdout ("picture offered", "text offered N") and ends after LIMIT_MS. Whether another
// program took the text is for the caller to see.
// Usage: clip_offer PICTURE.png TEXTFILE DELAY_MS COPIES LIMIT_MS
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 6) {
        std::fprintf(stderr, "usage: clip_offer PICTURE.png TEXTFILE DELAY_MS COPIES LIMIT_MS\n");
        return 2;
    }
    const QImage picture(QString::fromLocal8Bit(argv[1]));
    QFile textFile(QString::fromLocal8Bit(argv[2]));
    if (picture.isNull() || !textFile.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "clip_offer: cannot read the picture or the text\n");
        return 2;
    }
    const QString text = QString::fromUtf8(textFile.readAll());
    const int delay = std::atoi(argv[3]);
    const int copies = std::atoi(argv[4]);

    QClipboard* board = QGuiApplication::clipboard();
    board->setImage(picture);
    std::puts("picture offered");
    std::fflush(stdout);
    int offered = 0;
    QTimer copy;
    copy.setInterval(delay);
    QObject::connect(&copy, &QTimer::timeout, &app, [&] {
        auto* data = new QMimeData;
        data->setText(text);
        board->setMimeData(data);
        std::printf("text offered %d\n", ++offered);
        std::fflush(stdout);
        if (offered == copies) copy.stop();
    });
    if (copies > 0) copy.start();
    QTimer::singleShot(std::atoi(argv[5]), &app, &QCoreApplication::quit);
    return app.exec();
}
