// A compositor of the test's own on a private socket: sway (as nobody when we are root), KWin
// (a copy of its binary, without the file capability a container may refuse) or Weston.
#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <unistd.h>

#include <wayland-client.h>

// One compositor of our own on a private socket; stopped when the object goes.
class Compositor {
public:
    enum Kind { Sway, Kwin, Weston };

    explicit Compositor(Kind kind) : kind_(kind) {}
    ~Compositor()
    {
        // Asked first, so that it stops the helper programs it started.
        if (process_.state() != QProcess::NotRunning) {
            process_.terminate();
            process_.waitForFinished(3000);
        }
        Kill();
    }

    // Starts it and points WAYLAND_DISPLAY at it. Returns why it could not, or an empty text.
    QString Start()
    {
        if (!dir_.isValid()) return QStringLiteral("no temporary folder");
        const QString runtime = dir_.path();
        QStringList args;
        QString program;
        QProcessEnvironment env;
        env.insert(QStringLiteral("HOME"), runtime);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
        if (kind_ == Sway) {
            // sway will not run as root: it runs as nobody, in a runtime folder of its own.
            QFile config(runtime + QStringLiteral("/config"));
            if (!config.open(QIODevice::WriteOnly) || config.write("xwayland disable\n") < 0)
                return QStringLiteral("cannot write the sway configuration");
            config.close();
            env.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("headless"));
            env.insert(QStringLiteral("WLR_LIBINPUT_NO_DEVICES"), QStringLiteral("1"));
            env.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
            program = QStringLiteral("sway");
            args << QStringLiteral("-c") << config.fileName();
            if (::geteuid() == 0) {
                if (::chown(QFile::encodeName(runtime).constData(), 65534, 65534) != 0)
                    return QStringLiteral("cannot give the runtime folder to nobody");
                args.prepend(program);
                args.prepend(QStringLiteral("--clear-groups"));
                args.prepend(QStringLiteral("--regid=65534"));
                args.prepend(QStringLiteral("--reuid=65534"));
                program = QStringLiteral("setpriv");
            }
        } else if (kind_ == Kwin) {
            // The installed binary carries a file capability that a container may refuse; a
            // plain copy has none.
            const QString installed = QStandardPaths::findExecutable(QStringLiteral("kwin_wayland"));
            program = runtime + QStringLiteral("/kwin_wayland");
            if (installed.isEmpty() || !QFile::copy(installed, program))
                return QStringLiteral("kwin_wayland is not installed");
            args << QStringLiteral("--virtual") << QStringLiteral("--socket") << QStringLiteral("wayland-kwin")
                 << QStringLiteral("--no-lockscreen");
        } else {
            program = QStringLiteral("weston");
            args << QStringLiteral("--backend=headless-backend.so") << QStringLiteral("--socket=wayland-weston")
                 << QStringLiteral("--idle-time=0");
        }
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start(program, args);
        if (!process_.waitForStarted(5000))
            return program + QStringLiteral(" does not start: ") + process_.errorString();
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 10000) {
            const QStringList sockets = QDir(runtime).entryList({QStringLiteral("wayland-*")}, QDir::System);
            for (const QString& s : sockets) {
                if (!s.endsWith(QStringLiteral(".lock"))) {
                    display_ = runtime + QLatin1Char('/') + s;
                    qputenv("WAYLAND_DISPLAY", QFile::encodeName(display_));
                    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
                    return Answers() ? QString() : program + QStringLiteral(" does not answer");
                }
            }
            if (process_.state() == QProcess::NotRunning) break;
            QThread::msleep(50);
        }
        return program + QStringLiteral(" gave no socket: ") + QString::fromLocal8Bit(process_.readAll());
    }

    void Kill()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }

private:
    // The socket comes before the compositor is ready; one answer to a client shows it is.
    bool Answers()
    {
        wl_display* display = wl_display_connect(nullptr);
        if (display == nullptr) return false;
        const bool ok = wl_display_roundtrip(display) >= 0;
        wl_display_disconnect(display);
        return ok;
    }

    Kind kind_;
    QTemporaryDir dir_;
    QProcess process_;
    QString display_;
};
