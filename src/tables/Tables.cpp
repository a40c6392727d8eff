/*
 * Registers the seven table components, each with a single field: the member that holds its CSV
 * source. The quoted field name is separate from the member, so renaming a member in C++ does not
 * change the name it is registered under.
 */
#include "tables/CSVCollectionManager.h"
#include "tables/CsvModelsManager.h"
#include "tables/RaceTables.h"

namespace vorna {

VORNA_REGISTER(CsvModelsManager, Component) { t.Field("Csv_models", &CsvModelsManager::Csv_models); }
VORNA_REGISTER(CsvLogosManager, Component) { t.Field("Csv", &CsvLogosManager::Csv); }
VORNA_REGISTER(CSVCollectionManager, Component) { t.Field("Csv_collection", &CSVCollectionManager::Csv_collection); }
VORNA_REGISTER(CsvGarageManager, Component) { t.Field("Csv_garage", &CsvGarageManager::Csv_garage); }
VORNA_REGISTER(CsvLevelManager, Component) { t.Field("Csv_1", &CsvLevelManager::Csv_1); }
VORNA_REGISTER(CsvEnemyManager, Component) { t.Field("Csv_enemy", &CsvEnemyManager::Csv_enemy); }
VORNA_REGISTER(CsvEnemyName, Component) { t.Field("Csv_name", &CsvEnemyName::Csv_name); }

}  // namespace vorna
