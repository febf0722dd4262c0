#pragma once

namespace tavir {

class ModuleWindowFactory;

// Puts each module's own window in place of the empty placeholder; one line per module.
void registerModuleWindows(ModuleWindowFactory& factory);

} // namespace tavir
