/*
 * Holds the album names as a flat list model together with the selected position. Removal keeps
 * the selection pointing at the same album, and out-of-range positions turn into "nothing
 * selected".
 */
#include "AlbumList.h"

AlbumList::AlbumList(QObject* parent)
    : QAbstractListModel(parent)
{
}

void AlbumList::append(const QString& name)
{
    beginInsertRows({}, count(), count());
    m_names.append(name);
    endInsertRows();
}

void AlbumList::removeAt(int index)
{
    if (index < 0 || index >= count())
        return;
    beginRemoveRows({}, index, index);
    m_names.removeAt(index);
    endRemoveRows();
    // Selection 3 with entry 1 removed becomes 2 and is announced; removing the selected entry
    // itself selects nothing.
    if (m_selected == index) {
        m_selected = -1;
        emit selectedChanged(m_selected);
    } else if (m_selected > index) {
        --m_selected;
        emit selectedChanged(m_selected);
    }
}

void AlbumList::setName(int index, const QString& name)
{
    if (index < 0 || index >= count())
        return;
    m_names[index] = name;
    emit dataChanged(this->index(index), this->index(index));
}

int AlbumList::indexOf(const QString& name, int from, Qt::CaseSensitivity cs) const
{
    for (int i = qMax(0, from); i < count(); ++i) {
        if (m_names.at(i).compare(name, cs) == 0)
            return i;
    }
    return -1;
}

void AlbumList::setSelected(int index)
{
    // Equal positions send no signal, so repeated calls with the same row are cheap.
    if (index < 0 || index >= count())
        index = -1;
    if (index == m_selected)
        return;
    m_selected = index;
    emit selectedChanged(index);
}

int AlbumList::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant AlbumList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole && role != Qt::EditRole))
        return {};
    // Only display, accessible and edit roles return the name; value() gives an empty string for a
    // row that is no longer there.
    return m_names.value(index.row());
}
