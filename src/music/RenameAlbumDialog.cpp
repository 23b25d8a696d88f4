/*
 * Shows a modal dialog with the title and artist in two edits that start from the given values.
 * saveClick checks the title and stores both values; the caller reads accepted(), title() and
 * artist() after exec. Cancel only rejects, so after a cancel the getters still hold the
 * constructor's values.
 */
#include "RenameAlbumDialog.h"

#include "LangText.h"
#include "MessageBoxes.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

RenameAlbumDialog::RenameAlbumDialog(const QString& title, const QString& artist, QWidget* parent)
    : QDialog(parent)
    , m_title(title)
    , m_artist(artist)
{
    setObjectName(QStringLiteral("FrmReName"));
    setWindowTitle(GetLangText(10301, QStringLiteral("重命名")));
    setAccessibleName(windowTitle());
    setModal(true);

    auto* prompt = new QLabel(GetLangText(10306, QStringLiteral("请输入歌曲名和歌手名：")), this);
    auto* titleLabel = new QLabel(GetLangText(10303, QStringLiteral("歌曲名：")), this);
    auto* artistLabel = new QLabel(GetLangText(10304, QStringLiteral("歌手名")), this);
    // Each edit starts with the current value, so the user changes text rather than typing it
    // again.
    m_titleEdit = new QLineEdit(title, this);
    m_titleEdit->setObjectName(QStringLiteral("TxtTitle"));
    m_titleEdit->setAccessibleName(titleLabel->text());
    m_artistEdit = new QLineEdit(artist, this);
    m_artistEdit->setObjectName(QStringLiteral("TxtArtist"));
    m_artistEdit->setAccessibleName(artistLabel->text());
    // Setting a label's buddy gives focus to its edit when the label's shortcut is used.
    titleLabel->setBuddy(m_titleEdit);
    artistLabel->setBuddy(m_artistEdit);

    auto* save = new QPushButton(GetLangText(10217, QStringLiteral("保存")), this);
    save->setObjectName(QStringLiteral("BtnSave"));
    save->setAccessibleName(save->text());
    // As the default button, Save also runs when Enter is pressed in either edit, so Enter goes
    // through the same empty-title check.
    save->setDefault(true);
    auto* cancel = new QPushButton(GetLangText(10218, QStringLiteral("取消")), this);
    cancel->setObjectName(QStringLiteral("BtnCancel"));
    cancel->setAccessibleName(cancel->text());

    auto* grid = new QGridLayout;
    grid->addWidget(titleLabel, 0, 0);
    grid->addWidget(m_titleEdit, 0, 1);
    grid->addWidget(artistLabel, 1, 0);
    grid->addWidget(m_artistEdit, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    // The fixed size constraint locks the dialog to its layout's size, so the user cannot resize
    // it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setMinimumWidth(320);

    connect(save, &QPushButton::clicked, this, &RenameAlbumDialog::saveClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject); // Escape rejects as well
}

void RenameAlbumDialog::saveClick()
{
    // Only a truly empty title is refused: a title of spaces passes. Focus returns to the title
    // edit and the dialog stays open.
    if (m_titleEdit->text().isEmpty()) {
        ShowInfo(GetLangText(10305, QStringLiteral("歌曲名不能为空!")));
        m_titleEdit->setFocus();
        return;
    }
    // The flag and the two values change only on this path. A cancelled dialog reports accepted()
    // false, and its title() and artist() still return the original values.
    m_accepted = true;
    m_title = m_titleEdit->text();
    m_artist = m_artistEdit->text();
    accept();
}
