// What every car table shares: a component that loads its text resource into a static
// list of rows when its scene starts, and answers lookups by column value in file order.
// Rows stay after the scene is gone, until another component of the class loads again.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/assets/AssetFields.h"
#include "engine/core/Log.h"
#include "engine/io/CsvReader.h"
#include "engine/scene/TypeRegistry.h"

namespace vorna {

template <class Derived, class RowT>
class CsvTable : public Component {
public:
    using Row = RowT;
    static inline Ref<Derived> instance;
    static inline std::vector<Row> rowList;

    bool isLoaded = false;
    bool IsLoaded() const { return isLoaded; }
    // The shared list itself.
    const std::vector<Row>& GetRowList() const { return rowList; }
    int NumRows() const { return static_cast<int>(rowList.size()); }
    const Row* GetAt(int i) const {
        return i >= 0 && static_cast<std::size_t>(i) < rowList.size() ? &rowList[static_cast<std::size_t>(i)] : nullptr;
    }

protected:
    // First phase: take `instance` unless a live one holds it, then load.
    void ClaimInstance() {
        if (!instance) instance = static_cast<Derived*>(this);
    }

    // Fills rows from the records after the header. A record with fewer values than the
    // table reads is outside the data contract: it is skipped and logged with its line,
    // so a broken line never shifts or corrupts the rows around it.
    template <class Fill>
    void LoadRecords(const TextAsset& resource, std::size_t needed, Fill fill) {
        rowList.clear();
        idIndex().clear();
        if (!resource.loaded) {
            Log::Error(TypeName() + ": table resource " + (resource.path.empty() ? "(none set)" : resource.path) +
                       " is missing; no rows loaded");
            return;
        }
        const auto records = ParseCsvWithLines(resource.text);
        for (std::size_t r = 1; r < records.size(); ++r) {
            const auto& rec = records[r];
            if (rec.values.size() < needed) {
                Log::Warning(resource.path + ":" + std::to_string(rec.line) + ": record has " +
                             std::to_string(rec.values.size()) + " values, the table needs " + std::to_string(needed) +
                             "; skipped");
                continue;
            }
            rowList.push_back(fill(rec.values));
        }
        for (std::size_t i = 0; i < rowList.size(); ++i) idIndex().emplace(rowList[i].id, i);  // keeps the first
        isLoaded = true;
    }

    static const Row* FindBy(std::string Row::*field, std::string_view value) {
        if (field == &Row::id) {
            auto it = idIndex().find(std::string(value));
            return it == idIndex().end() ? nullptr : &rowList[it->second];
        }
        for (const Row& r : rowList)
            if (r.*field == value) return &r;
        return nullptr;
    }
    static std::vector<const Row*> FindAllBy(std::string Row::*field, std::string_view value) {
        std::vector<const Row*> all;
        for (const Row& r : rowList)
            if (r.*field == value) all.push_back(&r);
        return all;
    }

private:
    static std::unordered_map<std::string, std::size_t>& idIndex() {
        static std::unordered_map<std::string, std::size_t> index;
        return index;
    }
};

// Declares Find_<field> and FindAll_<field> for a row field.
#define VORNA_TABLE_LOOKUP(field)                                                         \
    static const Row* Find_##field(std::string_view v) { return FindBy(&Row::field, v); } \
    static std::vector<const Row*> FindAll_##field(std::string_view v) { return FindAllBy(&Row::field, v); }

}  // namespace vorna
