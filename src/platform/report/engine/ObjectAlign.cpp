/*
 * Places aligned boxes by cutting strips from one free rectangle. Left, right and bottom boxes
 * shrink it in turn, and the width and client boxes then take what remains, so they must come
 * after. Boxes are changed through their pointers, which must be set for every aligned object.
 */
#include "platform/report/engine/ObjectAlign.h"

#include <algorithm>

namespace rpt::engine {

namespace {

std::vector<QRectF*> boxesOf(std::vector<AlignedObject>& objects, Align align)
{
    std::vector<QRectF*> boxes;
    for (AlignedObject& object : objects)
        if (object.align == align)
            boxes.push_back(object.box);
    return boxes;
}

}  // namespace

void alignInBand(std::vector<AlignedObject>& objects, QSizeF band)
{
    QRectF free(QPointF(0, 0), band);

    std::vector<QRectF*> left = boxesOf(objects, Align::baLeft);
    // Stable, so boxes with equal left edges keep their order in the list.
    std::stable_sort(left.begin(), left.end(), [](const QRectF* a, const QRectF* b) { return a->left() < b->left(); });
    for (QRectF* box : left) {
        // Boxes 20 and 30 wide land at 0 and 20, and free then starts at 50.
        box->moveLeft(free.left());
        free.setLeft(box->right());
    }
    std::vector<QRectF*> right = boxesOf(objects, Align::baRight);
    std::stable_sort(right.begin(), right.end(),
                     [](const QRectF* a, const QRectF* b) { return a->right() > b->right(); });
    for (QRectF* box : right) {
        box->moveRight(free.right());
        free.setRight(box->left());
    }
    std::vector<QRectF*> bottom = boxesOf(objects, Align::baBottom);
    std::stable_sort(bottom.begin(), bottom.end(),
                     [](const QRectF* a, const QRectF* b) { return a->bottom() > b->bottom(); });
    for (QRectF* box : bottom) {
        box->moveBottom(free.bottom());
        free.setBottom(box->top());
    }
    // Side boxes wider together than the band make free's width negative; the rest then get 0.
    const double freeWidth = std::max(0.0, free.width());
    for (QRectF* box : boxesOf(objects, Align::baWidth)) {
        box->setLeft(free.left());
        box->setWidth(freeWidth);
    }
    for (QRectF* box : boxesOf(objects, Align::baCenter))
        box->moveLeft((band.width() - box->width()) / 2);
    for (QRectF* box : boxesOf(objects, Align::baClient))
        *box = QRectF(free.left(), free.top(), freeWidth, std::max(0.0, free.height()));
}

}  // namespace rpt::engine
