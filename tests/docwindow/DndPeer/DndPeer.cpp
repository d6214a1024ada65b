// Another program for the end-to-end tests of drag and drop: a small Qt window that drags HTML with
// its text, or a file as text/uri-list, or takes drops and reports them, or reports the clipboard's
// text. Every report is one line on standard output.
//
//   dnd_peer drag-html HTML TEXT    a press in the window drags both types (copy or move allowed)
//   dnd_peer drag-file PATH         a press drags the file's address (copy, move or link allowed)
//   dnd_peer drop                   reports each drop: "drop ACTION TYPE=DATA..." (the action chosen)
//   dnd_peer clipboard              reports "clipboard TEXT" and ends
//
// The window is titled "DndPeer" and placed at X Y when "--at X Y" comes first.

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

void Report(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

std::string ActionName(Qt::DropAction action)
{
    switch (action) {
    case Qt::CopyAction:
        return "copy";
    case Qt::MoveAction:
        return "move";
    case Qt::LinkAction:
        return "link";
    default:
        return "none";
    }
}

class TPeer final : public QWidget {
public:
    TPeer(std::string mode, std::string first, std::string second)
        : m_mode(std::move(mode)), m_first(std::move(first)), m_second(std::move(second))
    {
        setWindowTitle("DndPeer");
        setAcceptDrops(m_mode == "drop");
        resize(300, 200);
    }

protected:
    void mousePressEvent(QMouseEvent*) override
    {
        if (m_mode != "drag-html" && m_mode != "drag-file")
            return;
        auto* data = new QMimeData;
        Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
        if (m_mode == "drag-html") {
            data->setHtml(QString::fromStdString(m_first));
            data->setText(QString::fromStdString(m_second));
        } else {
            data->setUrls({QUrl::fromLocalFile(QString::fromStdString(m_first))});
            actions |= Qt::LinkAction;
        }
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        Report("dragged " + ActionName(drag->exec(actions, Qt::CopyAction)));
    }
    void dragEnterEvent(QDragEnterEvent* event) override { event->acceptProposedAction(); }
    void dragMoveEvent(QDragMoveEvent* event) override { event->acceptProposedAction(); }
    void dropEvent(QDropEvent* event) override
    {
        std::string line = "drop " + ActionName(event->proposedAction());
        for (const QString& format : event->mimeData()->formats()) {
            QByteArray bytes = event->mimeData()->data(format);
            line += " " + format.toStdString() + "=" + QString::fromUtf8(bytes).simplified().toStdString();
        }
        event->acceptProposedAction();
        Report(line);
    }

private:
    std::string m_mode;
    std::string m_first;
    std::string m_second;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    int at = 1;
    int x = -1, y = -1;
    if (argc > 3 && std::strcmp(argv[1], "--at") == 0) {
        x = std::atoi(argv[2]);
        y = std::atoi(argv[3]);
        at = 4;
    }
    if (argc <= at) {
        std::fprintf(stderr,
                     "usage: dnd_peer [--at X Y] drag-html HTML TEXT | drag-file PATH | drop | clipboard\n");
        return 2;
    }
    const std::string mode = argv[at];
    if (mode == "clipboard") {
        Report("clipboard " + QApplication::clipboard()->text().toStdString());
        return 0;
    }
    TPeer peer(mode, argc > at + 1 ? argv[at + 1] : "", argc > at + 2 ? argv[at + 2] : "");
    if (x >= 0)
        peer.move(x, y);
    peer.show();
    Report("ready");
    return app.exec();
}
