// The floor of the start benchmarks: what Qt itself takes to show a window with a list of the same
// base. It reads opisy.txt from the data folder the program would use, turns each line into a
// QString and shows them in a QListView over a QStringListModel, in a window of the program's size.
#include "text/codec.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListView>
#include <QStringListModel>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QString home = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (home.isEmpty())
        home = QDir::homePath() + QStringLiteral("/.config");
    QStringList lines;
    QFile file(home + QStringLiteral("/Tolvan/opisy.txt"));
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        for (qsizetype start = 0; start < bytes.size();) {
            qsizetype end = bytes.indexOf("\r\n", start);
            if (end < 0)
                end = bytes.size();
            lines.append(DecodeText(bytes.mid(start, end - start)));
            start = end + 2;
        }
    }
    QStringListModel model(lines);
    QListView view;
    view.setModel(&model);
    view.setUniformItemSizes(true);
    view.setWindowTitle(QStringLiteral("plain"));
    view.resize(424, 300);
    view.show();
    return app.exec();
}
