#pragma once

#include <QDialog>

class QLineEdit;

// The song rename dialog: title and artist in, title and artist out. "保存" refuses an empty title and
// keeps the dialog open; "取消", Escape and closing the window leave accepted() false.
class RenameAlbumDialog : public QDialog
{
    Q_OBJECT

public:
    RenameAlbumDialog(const QString& title, const QString& artist, QWidget* parent = nullptr);

    bool accepted() const { return m_accepted; }
    QString title() const { return m_title; }
    QString artist() const { return m_artist; }

    QLineEdit* titleEdit() const { return m_titleEdit; }
    QLineEdit* artistEdit() const { return m_artistEdit; }

private:
    void saveClick();

    QLineEdit* m_titleEdit = nullptr;
    QLineEdit* m_artistEdit = nullptr;
    bool m_accepted = false;
    QString m_title;
    QString m_artist;
};
