#pragma once
// The global list of functions that scripts can call: each entry has a name,
// a prototype text, a category, a description (shown by the designer) and a
// handler. The prototype is parsed when the entry is added; the interpreter
// uses it to check the number of arguments of a call, to fill in default
// values and to write back "var" arguments.
//
// A library marks itself as the owner of what it adds (setOwner ... add ...
// setOwner(nullptr)) and later removes all of it with removeOwned(owner).
// When several entries carry the same name, the one added last is called;
// removing it brings the earlier one back.
//
// The standard functions (strings, numbers, dates, conversions, formatting)
// are registered when the list is first used (StdFunctions*.cpp).
//
// UI thread only: scripts run on the UI thread.

#include "platform/script/OwnedEntries.h"
#include "platform/script/Value.h"

#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace ps {

// Handler: called with the name in capitals and the arguments in prototype
// order (defaults filled in). "var" arguments may be changed in place. Errors
// are thrown: ps::FunctionError keeps its message unchanged for the report
// author, any other std::exception becomes a runtime error of the script.
using FunctionHandler = std::function<Value(const QString& upperName, Args args)>;

struct FunctionEntry {
    QString name;
    QString upperName;
    QString prototype;
    QString category;
    QString description;
    FunctionHandler handler;
    const void* owner = nullptr;

    // From the prototype.
    int minArgs = 0;
    int maxArgs = 0;
    std::vector<bool> byRef;          // per parameter
    std::vector<Value> defaults;      // per parameter; Empty where none
    std::vector<VarType> paramTypes;  // per parameter
    bool isFunction = false;
};

class FunctionList {
public:
    // The process-wide list; the standard functions are in it.
    static FunctionList& global();
    // False once the global list has been destroyed at process end.
    static bool globalExists();

    FunctionList() = default;
    ~FunctionList();
    FunctionList(const FunctionList&) = delete;
    FunctionList& operator=(const FunctionList&) = delete;

    // Entries added from now on belong to owner (nullptr: to nobody).
    void setOwner(const void* owner) { m_owner = owner; }
    // Adds an entry; throws ps::ParseError for a prototype that cannot be read.
    void add(const QString& prototype, const QString& category, const QString& description, FunctionHandler handler);
    void removeOwned(const void* owner);

    // The entry a call of name reaches (case-insensitive); null if none.
    std::shared_ptr<const FunctionEntry> find(const QString& name) const;
    // All entries in the order they were added (for the designer's list).
    std::vector<std::shared_ptr<const FunctionEntry>> entries() const { return m_entries.entries(); }
    std::vector<std::shared_ptr<const FunctionEntry>> entriesOf(const QString& category) const;

    // Builds an entry without adding it (used for an interpreter's own functions).
    static std::shared_ptr<FunctionEntry> makeEntry(const QString& prototype, const QString& category,
                                                    const QString& description, FunctionHandler handler);

private:
    OwnedEntries<FunctionEntry> m_entries;
    const void* m_owner = nullptr;
};

// Registers the standard functions in list (called once for the global list).
void registerStandardFunctions(FunctionList& list);

// Categories of the standard functions.
inline constexpr const char* kCategoryString = "String routines";
inline constexpr const char* kCategoryConversion = "Conversion routines";
inline constexpr const char* kCategoryFormat = "Formatting";
inline constexpr const char* kCategoryMath = "Mathematical routines";
inline constexpr const char* kCategoryDate = "Date routines";
inline constexpr const char* kCategoryOther = "Other";

}  // namespace ps
