#pragma once

#include <QAbstractListModel>
#include <QStringList>

// The album list (List0): entry 0 the default album, then the user albums, then one "*" + plan name
// per plan. The selection lives here, not in a view, so that the store and the player can act on it
// without a window; -1 means that no album is selected.
class AlbumList : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit AlbumList(QObject* parent = nullptr);

    int count() const { return int(m_names.size()); }
    QString name(int index) const { return m_names.value(index); }
    const QStringList& names() const { return m_names; }

    void append(const QString& name);
    void removeAt(int index);
    void setName(int index, const QString& name);
    // Position of the first entry equal to the name with letter case ignored, searched from `from` on;
    // -1 when none.
    int indexOf(const QString& name, int from = 0, Qt::CaseSensitivity cs = Qt::CaseInsensitive) const;

    int selected() const { return m_selected; }
    // Out-of-range positions select nothing.
    void setSelected(int index);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

signals:
    void selectedChanged(int index);

private:
    QStringList m_names;
    int m_selected = -1;
};
