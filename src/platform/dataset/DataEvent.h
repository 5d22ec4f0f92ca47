#pragma once
// What a dataset tells its data sources and, through them, its data links:
// one struct per kind of event, carrying that kind's payload, and the
// variant DataEvent of them all. A receiver dispatches with std::visit, so
// a kind it does not handle is a compile error unless it says otherwise.
//
// An event passes by reference from the dataset through every source to
// every link; FocusControlEvent is the one a link answers into (it clears
// the field when it takes the focus, and the links after it see that).

#include "platform/dataset/Types.h"

#include <variant>

namespace ds {

// A field of the current record got a new value.
struct FieldChangeEvent {
    Field* field;
};
// The current record changed as a whole.
struct RecordChangeEvent {};
// Anything may have changed: re-read everything.
struct DataSetChangeEvent {};
// The current record moved by Distance records (negative: backward).
struct DataSetScrollEvent {
    int distance;
};
// Fields were added, removed or changed their look.
struct LayoutChangeEvent {};
// Controls must write pending text into their fields.
struct UpdateRecordEvent {};
// The state changed (open, close, edit, insert, browse).
struct UpdateStateEvent {};
// A state change is about to happen.
struct CheckBrowseModeEvent {};
// A control showing Field should take the focus; the one that does sets Field to nullptr.
struct FocusControlEvent {
    Field* field;
};
// The rows held in memory change (see RowChange); sent also while controls are disabled.
struct RowsChangeEvent {
    RowChange change;
    int first;
    int last;
};

using DataEvent =
    std::variant<FieldChangeEvent, RecordChangeEvent, DataSetChangeEvent, DataSetScrollEvent, LayoutChangeEvent,
                 UpdateRecordEvent, UpdateStateEvent, CheckBrowseModeEvent, FocusControlEvent, RowsChangeEvent>;

// Overloaded{[](A&) {...}, [](B&) {...}}: one visitor from several lambdas.
template <typename... Handlers> struct Overloaded : Handlers... {
    using Handlers::operator()...;
};
template <typename... Handlers> Overloaded(Handlers...) -> Overloaded<Handlers...>;

}  // namespace ds
