// The game's core, loaded once for the page's modules: its calls, its texts and its codes by name.
import { CoreFrom } from './qim.js';
import { CodesOf } from './codes.js';

export const Core = await CoreFrom(self.QimCore);
export const Codes = CodesOf(Core);
export const Text = Pointer => Core.UTF8ToString(Pointer);
export const Named = Name => Text(Core.ccall('qim_text', 'number', ['string'], [Name]));

// The puzzle file's bytes of the puzzle in play, or null with the core's message left for qim_error_text.
export function EncodedBytes() {
  const Size = Core._qim_encode();
  return Size < 0 ? null : Core.HEAPU8.slice(Core._qim_bytes(), Core._qim_bytes() + Size);
}

// Bytes handed to the core's decoder; the empty text when it read them, else its message naming Name.
export function Decode(Bytes, Name = '') {
  Core.HEAPU8.set(Bytes, Core._qim_bytes_buffer(Bytes.length));
  return Text(Core.ccall('qim_decode', 'number', ['string'], [Name]));
}

// The session's commands by their items' names ("Quick1"), as the core numbers them, and whether each is
// enabled now.
const CommandIndex = {};
export function CommandOf(Id) {
  if (!(Id in CommandIndex))
    CommandIndex[Id] = Core.ccall('qim_command_named', 'number', ['string'], [Id]);
  return CommandIndex[Id];
}

export function Enabled(Id) {
  return Core._qim_enabled(CommandOf(Id)) === 1;
}
