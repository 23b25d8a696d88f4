/*
 * Builds the fixed-size rename dialog with absolute geometry: a greyed, read-only field with the
 * current name, an edit for the new name held to 8 GBK bytes, and Save and Cancel buttons. Save
 * turns the entry into its 8-byte form, keeps it for newName() and accepts. Cancel and Escape
 * reject, leaving newName() an empty string.
 */
#include "SchemeIdDialog.h"

#include "GbkByteLimit.h"
#include "LangText.h"
#include "ZoneCommands.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// The same 8-byte field that ZoneCommands::padIdName fills; padIdName cuts anything longer in any
// case.
constexpr int kIdNameBytes = 8;
}

SchemeIdDialog::SchemeIdDialog(const QString& oldName, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("SchemeIdDialog"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(324, 150);
    setWindowTitle(GetLangText(10501, QStringLiteral("修改识别ID")));
    setAccessibleName(windowTitle());

    auto label = [this](int id, const QString& builtIn, int y) {
        auto* l = new QLabel(GetLangText(id, builtIn), this);
        l->setAccessibleName(l->text());
        l->setGeometry(16, y, 100, 22);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    label(10502, QStringLiteral("原识别名称："), 20);
    m_oldName = new QLineEdit(oldName, this);
    m_oldName->setObjectName(QStringLiteral("EdtOldName"));
    m_oldName->setAccessibleName(QStringLiteral("原识别名称"));
    m_oldName->setReadOnly(true);
    // Kept out of the tab order: the old name is only shown, never edited.
    m_oldName->setFocusPolicy(Qt::NoFocus);
    QPalette grey = m_oldName->palette();
    grey.setColor(QPalette::Text, QColor(128, 128, 128));
    m_oldName->setPalette(grey);
    m_oldName->setGeometry(122, 20, 180, 22);

    label(10503, QStringLiteral("新识别名称："), 56);
    m_newNameEdit = new QLineEdit(this);
    m_newNameEdit->setObjectName(QStringLiteral("EdtNewName"));
    m_newNameEdit->setAccessibleName(QStringLiteral("新识别名称"));
    m_newNameEdit->setGeometry(122, 56, 180, 22);
    limitGbkBytes(m_newNameEdit, kIdNameBytes);

    m_save = new QPushButton(GetLangText(10217, QStringLiteral("保存")), this);
    m_save->setObjectName(QStringLiteral("BtnSave"));
    m_save->setAccessibleName(m_save->text());
    m_save->setGeometry(122, 104, 84, 28);
    // With neither button auto-default, Enter in the edit presses neither of them, so only a click
    // on Save accepts.
    m_save->setAutoDefault(false);
    m_cancel = new QPushButton(GetLangText(10218, QStringLiteral("取消")), this);
    m_cancel->setObjectName(QStringLiteral("BtnCancel"));
    m_cancel->setAccessibleName(m_cancel->text());
    m_cancel->setGeometry(218, 104, 84, 28);
    m_cancel->setAutoDefault(false);

    // Escape rejects through QDialog, the same as "取消".
    connect(m_save, &QPushButton::clicked, this, &SchemeIdDialog::BtnSaveClick);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The new name is the only field meant for typing, so it takes the first keystroke.
    m_newNameEdit->setFocus();
}

void SchemeIdDialog::BtnSaveClick()
{
    // Padded here rather than by the caller, so newName() is always 8 bytes after Save: "AB" gives
    // "AB------".
    m_newName = ZoneCommands::padIdName(m_newNameEdit->text());
    accept();
}
