#include "platform/report/pages/PreparedReport.h"

#include <QtGlobal>

namespace rpt {

// Every page in memory. Moving pages to a temporary file beyond the memory
// limit belongs here and changes nothing for callers.
struct PreparedReport::Store {
    std::vector<PreparedPage> pages;
};

PreparedReport::PreparedReport(qint64 memoryLimit) : m_memoryLimit(memoryLimit), m_store(std::make_unique<Store>()) {}

PreparedReport::~PreparedReport() = default;

int PreparedReport::pageCount() const
{
    return int(m_store->pages.size());
}

void PreparedReport::append(PreparedPage page)
{
    m_store->pages.push_back(std::move(page));
}

void PreparedReport::replace(int index, PreparedPage page)
{
    Q_ASSERT(index >= 0 && index < pageCount());
    m_store->pages[size_t(index)] = std::move(page);
}

const PreparedPage& PreparedReport::page(int index) const
{
    Q_ASSERT(index >= 0 && index < pageCount());
    return m_store->pages[size_t(index)];
}

void PreparedReport::clear()
{
    m_store->pages.clear();
}

qint64 PreparedReport::bytesInMemory() const
{
    qint64 bytes = 0;
    for (const PreparedPage& page : m_store->pages)
        bytes += page.bytes();
    return bytes;
}

int PreparedReport::pagesSpilled() const
{
    return 0;
}

}  // namespace rpt
