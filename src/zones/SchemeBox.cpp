/*
 * Ties the toolbar's scheme box to stored schemes and the transmitter. The entry names and
 * selection are loaded from and saved to SchemeStore, and the selected index picks which stored
 * zone state string goes into or comes out of ZoneModel. Applying and renaming go through the
 * transmitter commands. A selection change loads a scheme only once a built zone panel has been
 * set, and an acknowledged rename from the link changes the entry's text.
 */
#include "SchemeBox.h"

#include "SchemeStore.h"
#include "TransmitterLink.h"
#include "SchemeIdDialog.h"
#include "TransmitterCommands.h"
#include "ZoneModel.h"
#include "ZonePanel.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QSignalBlocker>

SchemeBox::SchemeBox(QComboBox* cboList, ZoneModel& zones, TransmitterLink& link, TransmitterCommands& commands, QObject* parent)
    : QObject(parent)
    , m_cboList(cboList)
    , m_zones(zones)
    , m_link(link)
    , m_commands(commands)
{
    connect(m_cboList, &QComboBox::currentIndexChanged, this, &SchemeBox::CboListChange);
    connect(&m_link, &TransmitterLink::schemeRenamed, this, &SchemeBox::renameEntry);
}

void SchemeBox::LoadSchemeList()
{
    const SchemeStore::SchemeList list = SchemeStore::LoadSchemeList();
    // Filling the box is not the operator choosing a scheme.
    const QSignalBlocker blocker(m_cboList);
    m_cboList->clear();
    m_cboList->addItems(list.entries);
    m_cboList->setCurrentIndex(list.selected);
}

void SchemeBox::SaveSchemeList() const
{
    QStringList entries;
    for (int i = 0; i < m_cboList->count(); ++i)
        entries += m_cboList->itemText(i);
    SchemeStore::SaveSchemeList(entries, m_cboList->currentIndex());
}

void SchemeBox::LoadScheme()
{
    m_zones.LoadZoneStateString(SchemeStore::LoadScheme(m_cboList->currentIndex()));
}

void SchemeBox::CboListChange()
{
    QCoreApplication::processEvents();
    if (!m_panel || !m_panel->isBuilt())
        return;
    LoadScheme();
}

void SchemeBox::BtnSaveClick()
{
    SchemeStore::SaveScheme(m_cboList->currentIndex(), m_zones.GetZoneStateString());
}

void SchemeBox::BtnFAClick()
{
    m_commands.applyScheme(m_cboList->currentIndex(), m_cboList->currentText(), m_zones);
}

void SchemeBox::BtnEditBMClick()
{
    // The dialog starts from the name the link last reported, and only an accepted dialog sends
    // the rename; the box's entry text is not changed here.
    SchemeIdDialog dialog(m_link.status().IdName, m_cboList->window());
    if (dialog.exec() == QDialog::Accepted)
        m_commands.renameActiveScheme(dialog.newName());
}

void SchemeBox::renameEntry(int index, const QString& text)
{
    // An index past SchemeStore::SchemeCount or past the box's current entries is ignored rather
    // than added.
    if (index >= 0 && index < SchemeStore::SchemeCount && index < m_cboList->count())
        m_cboList->setItemText(index, text);
}
