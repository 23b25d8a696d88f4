/*
 * Tracks how deeply a model's structural changes are nested. Each about-to signal raises a depth
 * and each matching done signal lowers it; changing() reports a nonzero depth.
 */
#include "ModelChangeWatch.h"

#include <QAbstractItemModel>

ModelChangeWatch::ModelChangeWatch(QAbstractItemModel* model, QObject* parent)
    : QObject(parent)
{
    auto begin = [this] { ++m_depth; };
    // Floored at 0, so a done signal without its about-to cannot leave the depth negative.
    auto end = [this] { m_depth = qMax(0, m_depth - 1); };
    connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this, begin);
    connect(model, &QAbstractItemModel::rowsInserted, this, end);
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, begin);
    connect(model, &QAbstractItemModel::rowsRemoved, this, end);
    connect(model, &QAbstractItemModel::rowsAboutToBeMoved, this, begin);
    connect(model, &QAbstractItemModel::rowsMoved, this, end);
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, begin);
    connect(model, &QAbstractItemModel::modelReset, this, end);
}
