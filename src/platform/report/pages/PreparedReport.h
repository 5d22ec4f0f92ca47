#pragma once
// The prepared pages of one report run and the resources they share. The
// engine appends pages as it finishes them; outputs read them by number.
// Pages beyond the report's memory limit (the report's maximum memory for
// prepared pages, 10,000,000 bytes by default) move to a temporary file and
// come back on demand, so a report of any length prepares in bounded memory.
//
// Pages are numbered from 0. page() returns a reference that stays valid
// until the next call of page(), append() or replace(). UI thread only.

#include "platform/report/pages/DisplayList.h"

#include <QString>
#include <memory>

namespace rpt {

class PreparedReport {
public:
    explicit PreparedReport(qint64 memoryLimit = 10'000'000);
    ~PreparedReport();
    PreparedReport(const PreparedReport&) = delete;
    PreparedReport& operator=(const PreparedReport&) = delete;

    ResourceTable& resources() { return m_resources; }
    const ResourceTable& resources() const { return m_resources; }

    int pageCount() const;
    void append(PreparedPage page);
    // A page again (the engine's second pass or a page it finishes late).
    void replace(int index, PreparedPage page);
    const PreparedPage& page(int index) const;
    void clear();

    // The document's title and author (report options), for outputs that keep them.
    QString title;
    QString author;

    qint64 memoryLimit() const { return m_memoryLimit; }
    // Bytes of the pages held in memory now.
    qint64 bytesInMemory() const;
    // Pages moved to the temporary file so far.
    int pagesSpilled() const;

private:
    struct Store;
    qint64 m_memoryLimit;
    ResourceTable m_resources;
    std::unique_ptr<Store> m_store;
};

}  // namespace rpt
