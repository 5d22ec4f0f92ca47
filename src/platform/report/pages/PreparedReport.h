#pragma once
// The prepared pages of one report run and the resources they share. The
// engine appends pages as it finishes them; outputs read them by number.
// Pages beyond the report's memory limit (the report's maximum memory for
// prepared pages, 10,000,000 bytes by default) move to a temporary file and
// come back on demand, so a report of any length prepares in bounded memory.
//
// Pages are numbered from 0. page() returns a reference that stays valid
// until the next call of page(), append(), replace() or clear(). UI thread
// only.
//
// Spilling: after each append() or replace(), while the pages in memory and
// the report's images in memory together hold more than the limit, images
// that no page in memory shows leave memory first (ImageStore.h), then the
// page in memory with the lowest number moves to the spill file (SpillFile.h,
// in the form of PageCodec.h), which may leave more images unshown. A
// spilled page is read back into one slot of its own when asked for and
// stays in the file; an image that left memory comes back when an output
// asks for it (ResourceTable::imageAt) and gives way again to later ones.
// So pages and images stay within the limit, but for the one image read
// last, which stays however large it is; a limit of 0 or less keeps no page
// and only that image in memory. Costs: append() and replace() O(page) plus the pages and images
// they spill; page() O(1) in memory, O(page) from the file. Throws
// rpt::Error when a spill file cannot be written or read.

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
    // A new limit; images give way at once, pages from the next append() or replace().
    void setMemoryLimit(qint64 bytes);
    // Bytes of the pages held in memory now.
    qint64 bytesInMemory() const;
    // Pages in the spill file now.
    int pagesSpilled() const;

private:
    void fitInLimit();
    struct Store;
    qint64 m_memoryLimit;
    ResourceTable m_resources;
    std::unique_ptr<Store> m_store;
};

}  // namespace rpt
