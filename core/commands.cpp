// The commands' table, looked up by an item's name.
#include "commands.h"

namespace qim {

namespace {

constexpr bool InOrder()
{
    for (int I = 0; I < static_cast<int>(std::size(CommandSpecs)); ++I)
        if (static_cast<int>(CommandSpecs[I].Command) != I)
            return false;
    return true;
}
static_assert(InOrder(), "CommandSpecs lists the commands in their enumeration's order");

} // namespace

bool CommandNamed(std::string_view Name, TCommand& Which)
{
    for (const TCommandSpec& Spec : CommandSpecs)
        if (Spec.Name == Name) {
            Which = Spec.Command;
            return true;
        }
    return false;
}

} // namespace qim
