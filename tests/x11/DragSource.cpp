// A small program that drags what its arguments name when the pointer is pressed on its window:
//   drag-source X Y [--file PATH]... [--url URL]
// It writes "ready" once its window is shown, "action N" whenever the target under the pointer
// answers with another action, and "dropped N" (N the action the target took) when the drag
// has ended; then it quits.
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <cstdio>

namespace {

class TSource : public QWidget {
public:
    TSource(QList<QUrl> files, QString url)
        : QWidget(nullptr, Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint)
        , FFiles(std::move(files))
        , FUrl(std::move(url))
    {
        setAutoFillBackground(true);
        setPalette(QPalette(Qt::darkGreen));
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QWidget::paintEvent(event);
        if (FReady)
            return;
        FReady = true;
        std::puts("ready");
        std::fflush(stdout);
    }
    void mousePressEvent(QMouseEvent*) override
    {
        auto* data = new QMimeData;
        if (!FFiles.isEmpty()) {
            data->setUrls(FFiles);
        } else {
            data->setUrls({ QUrl(FUrl) });
            data->setData(QStringLiteral("_NETSCAPE_URL"), FUrl.toUtf8() + "\nA page");
            data->setText(FUrl);
        }
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        connect(drag, &QDrag::actionChanged, this, [](Qt::DropAction action) {
            std::printf("action %d\n", int(action));
            std::fflush(stdout);
        });
        const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::LinkAction);
        std::printf("dropped %d\n", int(action));
        std::fflush(stdout);
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }

private:
    QList<QUrl> FFiles;
    QString FUrl;
    bool FReady = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    QList<QUrl> files;
    QString url;
    for (qsizetype i = 3; i + 1 < args.size(); i += 2) {
        if (args[i] == QStringLiteral("--file"))
            files << QUrl::fromLocalFile(args[i + 1]);
        else if (args[i] == QStringLiteral("--url"))
            url = args[i + 1];
    }
    TSource source(files, url);
    source.setGeometry(args[1].toInt(), args[2].toInt(), 80, 80);
    source.show();
    return QApplication::exec();
}
