// The player's settings, kept in the browser as the desktop keeps its file: four colours, the cell size
// and the difficulty. Each value is read back by the desktop reader's rules, and what is stored is always
// the player's own choice, within what that reader takes: a small window limits one visit only.
import { Core } from './core.js';

const Key = 'qim.settings';

export function DefaultSettings() {
  return {
    Colors: [0, 1, 2, 3, 4].map(I => Core._qim_default_color(I)),
    CellSize: Core._qim_default_cell_size(),
    // The page's own: the cells as large as fit ('Max'), that at most the standard size ('Standard'), or
    // CellSize (null).
    Fit: 'Max',
    Difficulty: Core._qim_default_difficulty(),
  };
}

const Fits = ['Max', 'Standard'];

// The desktop reader's rules for one stored value, in the page until the core reads them itself: its
// text as a 32-bit number (decimal with a sign, "$" or "0x" hexadecimal; anything else is no number),
// then only the low 16 bits, signed, for a count; a count below Smallest gives Default.
function DesktopInteger(Value) {
  const T = typeof Value === 'number' || typeof Value === 'string' ? String(Value) : '';
  const Hex = /^(?:\$|0[xX](?=.))([0-9a-fA-F]+)$/.exec(T);
  if (Hex) {
    const N = BigInt(`0x${Hex[1]}`);
    return N > 0xFFFFFFFFn ? null : Number(BigInt.asIntN(32, N));
  }
  const Decimal = /^[+-]?[0-9]+$/.exec(T);
  if (!Decimal)
    return null;
  const N = BigInt(T);
  return N < -(2n ** 31n) || N > 2n ** 31n - 1n ? null : Number(N);
}

function DesktopCount(Value, Default, Smallest) {
  const N = DesktopInteger(Value);
  if (N === null)
    return Default;
  const Low = (N & 0xFFFF) << 16 >> 16;
  return Low >= Smallest ? Low : Default;
}

function DesktopColor(Value, Default) {
  const N = DesktopInteger(Value);
  return N === null ? Default : N & 0xFFFFFF;
}

// The smallest counts the desktop's reader takes, and the largest a 16-bit count holds.
const SmallestCellSize = 4;
const SmallestDifficulty = 1;
const LargestCount = 32767;

export function LoadSettings() {
  const Settings = DefaultSettings();
  let Stored = null;
  try {
    Stored = JSON.parse(localStorage.getItem(Key) || 'null');
  } catch {
    Stored = null;
  }
  if (!Stored || typeof Stored !== 'object')
    return Settings;
  if (Array.isArray(Stored.Colors))
    for (let I = 1; I <= 4; ++I)
      Settings.Colors[I] = DesktopColor(Stored.Colors[I], Settings.Colors[I]);
  // A cell size that is no size gives the default, the cells as large as fit.
  const CellSize = 'CellSize' in Stored ? DesktopCount(Stored.CellSize, null, SmallestCellSize) : null;
  if (CellSize !== null) {
    Settings.CellSize = CellSize;
    Settings.Fit = Fits.includes(Stored.Fit) ? Stored.Fit : null;
  }
  if ('Difficulty' in Stored)
    Settings.Difficulty = DesktopCount(Stored.Difficulty, Settings.Difficulty, SmallestDifficulty);
  return Settings;
}

const Within = (N, Low, High) => Math.min(Math.max(Math.trunc(N), Low), High);

export function SaveSettings(Settings) {
  try {
    localStorage.setItem(Key, JSON.stringify({
      Colors: Settings.Colors.map(C => C & 0xFFFFFF),
      CellSize: Within(Settings.CellSize, SmallestCellSize, LargestCount),
      Fit: Fits.includes(Settings.Fit) ? Settings.Fit : null,
      Difficulty: Within(Settings.Difficulty, SmallestDifficulty, LargestCount),
    }));
  } catch {
    // A browser that keeps nothing plays on with what it has.
  }
}
