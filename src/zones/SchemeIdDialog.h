#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// The identification-ID dialog: shows the active scheme's name and takes a new one of at most 8 bytes
// (8 Latin or 4 Chinese characters). Captions follow the language in force when it is created.
class SchemeIdDialog : public QDialog
{
    Q_OBJECT

public:
    SchemeIdDialog(const QString& oldName, QWidget* parent = nullptr);

    // After "保存": the entered text padded with "-" to exactly 8 bytes ("--------" for an empty entry).
    QString newName() const { return m_newName; }

public slots:
    void BtnSaveClick();

private:
    QLineEdit* m_oldName;
    QLineEdit* m_newNameEdit;
    QPushButton* m_save;
    QPushButton* m_cancel;
    QString m_newName;
};
