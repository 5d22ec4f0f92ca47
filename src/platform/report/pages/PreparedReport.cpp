#include "platform/report/pages/PreparedReport.h"

#include "platform/report/pages/PageCodec.h"
#include "platform/report/pages/SpillFile.h"

#include <QtGlobal>
#include <optional>

namespace rpt {

// A page is either in memory or in the spill file, never both.
struct PreparedReport::Store {
    struct Slot {
        std::unique_ptr<PreparedPage> page;  // null when spilled
        SpillFile::Place place;
        qint64 bytes = 0;  // of the page in memory
    };
    std::vector<Slot> entries;
    qint64 bytesInMemory = 0;
    int spilled = 0;
    size_t firstInMemory = 0;  // no page below it is in memory
    SpillFile file;
    // The spilled page read back last.
    PreparedPage loaded;
    std::optional<size_t> loadedIndex;

    void keep(size_t index, PreparedPage page, ImageStore& images)
    {
        Slot& slot = entries[index];
        if (slot.page) {
            bytesInMemory -= slot.bytes;
            images.countShown(*slot.page, -1);
        } else if (slot.place.offset >= 0) {
            --spilled;
        }
        slot.bytes = page.bytes();
        slot.page = std::make_unique<PreparedPage>(std::move(page));
        images.countShown(*slot.page, +1);
        slot.place = {};
        bytesInMemory += slot.bytes;
        firstInMemory = std::min(firstInMemory, index);
        if (loadedIndex == index)
            loadedIndex.reset();
    }

    // The page in memory with the lowest number to the file; false when none is left.
    bool spillFirst(ImageStore& images)
    {
        for (; firstInMemory < entries.size(); ++firstInMemory) {
            Slot& slot = entries[firstInMemory];
            if (!slot.page)
                continue;
            slot.place = file.write(encodePage(*slot.page));
            images.countShown(*slot.page, -1);
            slot.page.reset();
            bytesInMemory -= slot.bytes;
            ++spilled;
            ++firstInMemory;
            return true;
        }
        return false;
    }
};

PreparedReport::PreparedReport(qint64 memoryLimit) : m_memoryLimit(memoryLimit), m_store(std::make_unique<Store>())
{
    m_resources.images().setMemoryLimit(memoryLimit);
}

PreparedReport::~PreparedReport() = default;

int PreparedReport::pageCount() const
{
    return int(m_store->entries.size());
}

void PreparedReport::append(PreparedPage page)
{
    m_store->entries.emplace_back();
    m_store->keep(m_store->entries.size() - 1, std::move(page), m_resources.images());
    fitInLimit();
}

void PreparedReport::replace(int index, PreparedPage page)
{
    Q_ASSERT(index >= 0 && index < pageCount());
    m_store->keep(size_t(index), std::move(page), m_resources.images());
    fitInLimit();
}

void PreparedReport::setMemoryLimit(qint64 bytes)
{
    m_memoryLimit = bytes;
    m_resources.images().setMemoryLimit(m_memoryLimit - m_store->bytesInMemory);
}

// Images no page in memory shows give way before pages do, as they come back
// on demand as cheaply; each page that leaves may leave more images unshown.
void PreparedReport::fitInLimit()
{
    ImageStore& images = m_resources.images();
    for (;;) {
        images.setMemoryLimit(m_memoryLimit - m_store->bytesInMemory);
        if (m_store->bytesInMemory + images.bytesInMemory() <= m_memoryLimit || !m_store->spillFirst(images))
            return;
    }
}

const PreparedPage& PreparedReport::page(int index) const
{
    Q_ASSERT(index >= 0 && index < pageCount());
    const Store::Slot& slot = m_store->entries[size_t(index)];
    if (slot.page)
        return *slot.page;
    if (m_store->loadedIndex != size_t(index)) {
        m_store->loadedIndex.reset();
        m_store->loaded = decodePage(m_store->file.read(slot.place));
        m_store->loadedIndex = size_t(index);
    }
    return m_store->loaded;
}

void PreparedReport::clear()
{
    for (const Store::Slot& slot : m_store->entries)
        if (slot.page)
            m_resources.images().countShown(*slot.page, -1);
    m_resources.images().setMemoryLimit(m_memoryLimit);
    m_store->file.clear();
    m_store->entries.clear();
    m_store->bytesInMemory = 0;
    m_store->spilled = 0;
    m_store->firstInMemory = 0;
    m_store->loaded = {};
    m_store->loadedIndex.reset();
}

qint64 PreparedReport::bytesInMemory() const
{
    return m_store->bytesInMemory;
}

int PreparedReport::pagesSpilled() const
{
    return m_store->spilled;
}

}  // namespace rpt
