#pragma once
// An element whose class nobody registered (a chart, a cross-tab, an add-on
// of another program). It keeps
// its name, attributes and children and is written back unchanged; where it
// has Left/Top/Width/Height it stands in the tree where the file put it.

#include "platform/report/model/Component.h"

namespace rpt {

class GenericObject : public Component {
    Q_OBJECT
public:
    using Component::Component;
    bool isGeneric() const override { return true; }
};

// The lists a report keeps beside its objects (Datasets, Variables, Styles)
// and their "item" elements: attributes and children only.
class ListElement : public Component {
    Q_OBJECT
public:
    using Component::Component;
    bool isListElement() const override { return true; }
};

}  // namespace rpt
