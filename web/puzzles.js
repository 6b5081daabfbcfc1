// The puzzles and the player's settings: a new puzzle made from a seed the page's address then shows, a
// puzzle read from a file, the difficulty, the cell size and the colours.
import { Codes, Core, Decode, Named, Text } from './core.js';
import * as Boxes from './dialogs.js';
import { MakePuzzle } from './hint.js';
import * as Link from './link.js';
import { Call, NextTask } from './session.js';
import { LoadSettings, SaveSettings } from './settings.js';
import { Announce, Board, FitCellSize, Game, RedrawBoard, Room, ShowNote, UpdateCaption, Viewport } from './view.js';

const LargestArea = { Width: 63, Height: 48 };
const LargestDifficulty = 32767;

// What the address asks of the first puzzle; later puzzles go on from where the random numbers stand.
let FirstAsked = null;

export function ReadSettings() {
  const Settings = LoadSettings();
  Game.Colors = Settings.Colors;
  Game.Size = { Fit: Settings.Fit, CellSize: Settings.CellSize };
  Game.Difficulty = Settings.Difficulty;
  FirstAsked = Link.Asked(LargestArea, LargestDifficulty);
  const Seed = FirstAsked.Seed ?? Link.RandomSeed();
  Core._qim_seed(Number(Seed & 0xFFFFFFFFn), Number(Seed >> 32n));
  if (FirstAsked.Refused) {
    ShowNote(FirstAsked.Refused);
    Announce(FirstAsked.Refused);
  }
}

export function StoreSettings() {
  SaveSettings({ Colors: Game.Colors, CellSize: Game.Size.CellSize, Fit: Game.Size.Fit, Difficulty: Game.Difficulty });
}

function Position() {
  return (BigInt(Core._qim_random_high() >>> 0) << 32n) | BigInt(Core._qim_random_low() >>> 0);
}

// The difficulty of this visit's puzzles: the player's, as far as the area allows.
function VisitDifficulty(Area) {
  return Math.min(Game.Difficulty, Core._qim_difficulty_cap(Area.Width, Area.Height));
}

// A new puzzle, from where the page's random numbers stand, which is its seed. One above the default
// difficulty is made by the puzzle maker's worker, so that it is the very puzzle the page would have
// made; play waits meanwhile, and the page's thread only reads the puzzle's bytes, in a task before the
// drawing's. The grid follows in slices.
export async function GeneratePuzzle() {
  const Asked = FirstAsked ?? {};
  FirstAsked = null;
  if (!Asked.Refused)
    ShowNote('');
  let Area = Asked.Area;
  if (!Area) {
    const Packed = Core._qim_generator_area(Viewport.Width, Viewport.Height);
    Area = { Width: Packed >> 8, Height: Packed & 255 };
  }
  Game.Area = Area;
  const Difficulty = Math.min(Asked.Difficulty ?? Game.Difficulty, Core._qim_difficulty_cap(Area.Width, Area.Height));
  const Seed = Position();
  if (Difficulty > Core._qim_default_difficulty()) {
    // Play waits meanwhile, and the Game menu too, as while the answer plays.
    Call(() => Core._qim_set_making(1));
    const Making = MakePuzzle({ ...Area, Difficulty, Low: Core._qim_random_low(), High: Core._qim_random_high() });
    // While the maker works, the picture grows if it has to, a band a task, to what any board of the area
    // needs: the whole area at the cell size chosen, or the room where that is less, as the cell size
    // then shrinks to fit.
    const Size = { Max: Room.Width + Room.Height, Standard: Core._qim_default_cell_size() }[Game.Size.Fit] ?? Game.Size.CellSize;
    do
      await NextTask();
    while (Board.Fit(Math.min(Area.Width * Size, Room.Width), Math.min(Area.Height * Size, Room.Height)));
    const Made = await Making;
    // The page's thread only reads the puzzle's bytes, in a task before the drawing's.
    if (Made.Bytes && !Decode(Made.Bytes)) {
      await NextTask();
      Core._qim_seed(Made.Low, Made.High);
      Call(() => Core._qim_replace(0));
    } else {
      Call(() => Core._qim_generate(Area.Width, Area.Height, Difficulty));
    }
    Call(() => Core._qim_set_making(0));
  } else {
    Call(() => Core._qim_generate(Area.Width, Area.Height, Difficulty));
  }
  Link.Show({ Seed, Difficulty, Area });
  StoreSettings();
}

// A puzzle file the core has read, put in play.
export function PuzzleOpened() {
  ShowNote('');
  Call(() => Core._qim_replace(1));
  Link.Show(null);
}

// The New command: the difficulty dialog, whose position is kept on Cancel too. A window too small for
// the player's difficulty lowers the dialog's upper end for this visit; the player's own choice is kept
// unless the slider is moved.
export async function NewCommand() {
  const Maximum = Core._qim_difficulty_cap(Game.Area.Width, Game.Area.Height);
  const Shown = VisitDifficulty(Game.Area);
  const Outcome = await Boxes.AskDifficulty(Named('DifficultyDialogTitle'), Shown,
    Core._qim_smallest_difficulty(), Maximum, N => Text(Core._qim_difficulty_text(N)));
  if (Outcome.Position !== Math.min(Math.max(Shown, Core._qim_smallest_difficulty()), Math.max(Core._qim_smallest_difficulty(), Maximum)))
    Game.Difficulty = Outcome.Position;
  StoreSettings();
  if (Outcome.Accepted) {
    await NextTask();
    await GeneratePuzzle();
  }
}

// The size commands act on the cell size shown, and what they set is the player's choice from then on:
// Max and Standard as the largest that fits, at every size of the room, Smaller and Bigger a size.
export function SizeCommand(Command, Step) {
  if (Core._qim_width() < 1 || Core._qim_height() < 1)
    return;
  const Fit = { [Codes.Size.Max]: 'Max', [Codes.Size.Standard]: 'Standard' }[Command] ?? null;
  const Size = Core._qim_cell_size_after(Command, Step, Game.CellSize, Room.Width, Room.Height);
  Game.Size = { Fit, CellSize: Fit ? Core._qim_default_cell_size() : Size };
  FitCellSize();
  StoreSettings();
  RedrawBoard();
  UpdateCaption();
}

export const SizeCommands = {
  Smaller1: () => SizeCommand(Codes.Size.Smaller, -4),
  Bigger1: () => SizeCommand(Codes.Size.Bigger, 4),
  Standard1: () => SizeCommand(Codes.Size.Standard, 0),
  Max1: () => SizeCommand(Codes.Size.Max, 0),
};

export async function ChooseColor(Tag) {
  const V = Game.Colors[Tag];
  const Hex = N => N.toString(16).padStart(2, '0');
  const Current = `#${Hex(V & 255)}${Hex((V >> 8) & 255)}${Hex((V >> 16) & 255)}`;
  const Chosen = await Boxes.ChooseColor(Current);
  if (!Chosen)
    return;
  const N = parseInt(Chosen.slice(1), 16);
  Game.Colors[Tag] = ((N >> 16) & 255) | (N & 0xFF00) | ((N & 255) << 16);
  StoreSettings();
  RedrawBoard();
}

export function InitializeColors() {
  Game.Colors = [0, 1, 2, 3, 4].map(I => Core._qim_default_color(I));
  StoreSettings();
  RedrawBoard();
}

// The room changed (a resize, a rotation): the cells are fitted again, from the player's own size.
export function Refit() {
  const Before = Game.CellSize;
  FitCellSize();
  if (Game.CellSize !== Before && Core._qim_width() >= 1 && Core._qim_height() >= 1)
    RedrawBoard();
  UpdateCaption();
}
