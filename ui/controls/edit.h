#pragma once

#include <QByteArray>
#include <QLineEdit>

// The single-line box of the text-box model (see memo.h): text is Windows-1250 bytes, and changed()
// is emitted synchronously after every change of the text by the user or the program, never when a
// setter leaves the text as it was.
// Single-line box over QLineEdit. Keeps LF characters in its text as given.
class TEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TEdit(QWidget *parent = nullptr);

    QByteArray Text() const;
    void SetText(const QByteArray &text); // no-op when equal

signals:
    void changed();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void inputMethodEvent(QInputMethodEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    void TextChanged();
    void InsertUserText(const QString &text);
    bool CopySelection();
    void CutSelection();
    void PasteClipboard();

    QByteArray m_text; // the text changed() last reported
};
