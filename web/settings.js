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

// One stored value checked by the desktop's own rules, in the core: its text read as the settings file's
// text is, and a value that is none, or out of range, replaced by the default. Gives {Value, Taken}, Taken
// false where the default stands in.
function Checked(Name, Stored) {
  const Has = typeof Stored === 'number' || typeof Stored === 'string';
  const Value = Core.ccall('qim_checked_setting', 'number', ['string', 'string', 'number'],
    [Name, Has ? String(Stored) : '', Has ? 0 : 1]);
  return { Value, Taken: Core._qim_setting_taken() === 1 };
}

const Storable = (Name, Value) => Core.ccall('qim_storable_setting', 'number', ['string', 'number'], [Name, Value]);

// A count as the 16-bit number it is stored as, at most the largest it holds.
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
      Settings.Colors[I] = Checked(`Color${I}`, Stored.Colors[I]).Value;
  // A cell size that is no size gives the default, the cells as large as fit.
  const CellSize = Checked('CellSize', Stored.CellSize);
  if (CellSize.Taken) {
    Settings.CellSize = CellSize.Value;
    Settings.Fit = Fits.includes(Stored.Fit) ? Stored.Fit : null;
  }
  Settings.Difficulty = Checked('Difficulty', Stored.Difficulty).Value;
  return Settings;
}

const Within = N => Math.min(Math.max(Math.trunc(N), -LargestCount), LargestCount);

export function SaveSettings(Settings) {
  try {
    localStorage.setItem(Key, JSON.stringify({
      Colors: Settings.Colors.map((C, I) => (I >= 1 ? Storable(`Color${I}`, C) : C)),
      CellSize: Storable('CellSize', Within(Settings.CellSize)),
      Fit: Fits.includes(Settings.Fit) ? Settings.Fit : null,
      Difficulty: Storable('Difficulty', Within(Settings.Difficulty)),
    }));
  } catch {
    // A browser that keeps nothing plays on with what it has.
  }
}
