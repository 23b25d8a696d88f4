#pragma once

#include <QObject>

class QAbstractItemModel;

// Tells whether a model is in the middle of a structural change (rows inserted, removed or moved, or a
// reset). Views move their current index by themselves during such a change; a view that forwards its
// current index to the model must ignore those moves, since the model decides the current row itself.
// Create it before the view is given the model: the view's own handlers must run inside the watch.
class ModelChangeWatch : public QObject
{
    Q_OBJECT

public:
    explicit ModelChangeWatch(QAbstractItemModel* model, QObject* parent = nullptr);

    bool changing() const { return m_depth > 0; }

private:
    int m_depth = 0;
};
