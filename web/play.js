// The game's flow on the page: what a button's release over a cell does, the board's keys, the moves and
// what follows them (the solved puzzle, the dead end), the hint's answers and the answer playback.
import { Codes, Core, Named, Text, Unpack, EncodedBytes } from './core.js';
import * as Boxes from './dialogs.js';
import { THintWorkers } from './hint.js';
import { SavePuzzle } from './files.js';
import {
  Announce, AnnounceChange, Board, Game, GameEnabled, HideKeyCursor, PlayState, SetGameMenu, SetPointer,
  ShowKeyCursor, UpdateCaption, UpdateStatus,
} from './view.js';

// A new puzzle after a solved one: the page's, which knows the difficulty and the room.
let NewPuzzle = async () => {};
export function OnNewPuzzle(Make) {
  NewPuzzle = Make;
}

// The page's thread let go between the steps of a large change (the box's closing, the new puzzle), so
// that no one task holds it long.
export function NextTask() {
  return new Promise(Resolve => setTimeout(Resolve, 0));
}

// The address may set the first answer's time, as the tests do: ?hintms=0 gets "not known" at once.
const HintBudgetMs = Number(new URLSearchParams(location.search).get('hintms') ?? 1000);
export const Hints = new THintWorkers(HintBudgetMs, (Answer, ThinksOn) => HintAnswered(Answer, ThinksOn), Busy => {
  Game.Thinking = Busy;
  document.body.style.cursor = Busy ? 'progress' : '';
  UpdateStatus();
});

export function CancelHint() {
  Hints.Finish();
}

// ------------------------------------------------------------------------------------------------
// Play by pointer: what the window does on a button's release over a cell.

export async function FormMouseUp(Button, Cell) {
  CancelHint();
  if (!GameEnabled())
    return;
  if (!Core._qim_selected()) {
    if (Button === 2) {
      if (Core._qim_take_back()) {
        Hints.EndThinking();
        UpdateCaption();
      }
    } else if (Button === 0 && Cell && Core._qim_pick(Cell.X, Cell.Y)) {
      SetPointer('Ng');
    }
    Board.DrawChanged();
    return;
  }
  if (Button === 2) {
    Core._qim_drop();
    SetPointer(null);
    Board.DrawChanged();
    return;
  }
  if ((Button !== 0 && Button !== 1) || !Cell)
    return;
  const Outcome = Core._qim_move_to(Cell.X, Cell.Y);
  Board.DrawChanged();
  if (Outcome === Codes.Outcome.None)
    return;
  SetPointer(null);
  await MoveMade(Outcome);
}

async function MoveMade(Outcome) {
  Hints.EndThinking();
  UpdateCaption();
  if (Outcome === Codes.Outcome.Solved)
    await PuzzleSolved();
  // A dead end is told at once, with the way back, from the hint's worker within the hint's time.
  else if (!Core._qim_any_jump_left())
    AskHint();
}

// After the move that leaves one chip: congratulate, offer to save, and make the next puzzle.
async function PuzzleSolved() {
  const Before = PlayState();
  AnnounceChange({ ...Before, Moves: Before.Moves - 1 });
  if (await Boxes.AskYesNo(Named('SolvedQuestion')))
    SavePuzzle();
  await NextTask();
  await NewPuzzle();
}

// A click stops the answer once the move being shown is complete.
export function FormClick() {
  Game.StopRequested = true;
  if (Game.Wake)
    Game.Wake();
}

// ------------------------------------------------------------------------------------------------
// Play by keys: the core's key map; every key that plays acts as the pointer would on the cursor's cell.

export async function FormKeyDown(Action, Name, Repeat) {
  if (Name !== 'Hint')
    CancelHint();
  if (!GameEnabled()) {
    if (Name === 'Press' || Name === 'Cancel')
      FormClick();
    return;
  }
  if (Core._qim_width() < 1 || Core._qim_height() < 1)
    return;
  const Before = PlayState();
  const At = Game.KeyCursor;
  let Done = null;
  switch (Name) {
  case 'Left': case 'Right': case 'Up': case 'Down':
    ShowKeyCursor(Unpack(At ? Core._qim_key_cursor_step(At.X, At.Y, Action) : Core._qim_key_cursor_start()));
    break;
  case 'Press':
    if (Repeat)
      break;
    if (!At) {
      ShowKeyCursor(Unpack(Core._qim_key_cursor_start()));
      break;
    }
    FormClick();
    Done = FormMouseUp(0, At);
    break;
  case 'Cancel':
    // Escape puts a picked chip down and does nothing else: a jump is taken back only when asked for.
    if (!Repeat && Core._qim_selected())
      Done = FormMouseUp(2, At);
    break;
  case 'TakeBack':
    TakeBackMove();
    break;
  case 'Redo':
    Done = RedoMove();
    break;
  case 'Hint':
    if (!Repeat)
      AskHint();
    break;
  default:
    break;
  }
  AnnounceChange(Before);
  await Done;
}

export async function RedoMove() {
  if (!GameEnabled() || Core._qim_redoable() < 1)
    return;
  if (Core._qim_selected())
    SetPointer(null);
  const Outcome = Core._qim_redo();
  Board.DrawChanged();
  if (Outcome !== Codes.Outcome.None)
    await MoveMade(Outcome);
}

// As two right clicks: put the picked chip down, then take the last move back. A right button's release
// never waits for a box, so both are done when this returns.
export function TakeBackMove() {
  if (Core._qim_selected())
    FormMouseUp(2, null);
  FormMouseUp(2, null);
}

function TakeBackMoves(Count) {
  CancelHint();
  Hints.EndThinking();
  if (!GameEnabled())
    return;
  if (Core._qim_selected()) {
    Core._qim_drop();
    SetPointer(null);
  }
  let Taken = 0;
  while (Taken < Count && Core._qim_take_back())
    ++Taken;
  Board.DrawChanged();
  UpdateCaption();
  Announce(Text(Core._qim_moves_taken_back_text(Taken)));
}

export function Restart() {
  Core._qim_restart();
  SetPointer(null);
  Board.DrawChanged();
  UpdateCaption();
}

// ------------------------------------------------------------------------------------------------
// The hint.

export function AskHint() {
  if (Hints.Thinking() || !GameEnabled())
    return;
  const Bytes = EncodedBytes();
  if (Bytes)
    Hints.Ask(Bytes);
}

async function HintAnswered(Answer, ThinksOn) {
  if (!GameEnabled())
    return;
  if (Answer.Kind === Codes.Hint.Jump) {
    const From = Answer.Move >>> 16;
    const To = Answer.Move & 0xFFFF;
    if (Core._qim_selected())
      Core._qim_drop();
    // Only the hinted jump is marked, so that its landing cell is the one place the chip can go.
    if (Core._qim_pick_for_jump(From, To))
      SetPointer('Ng');
    Board.DrawChanged();
    ShowKeyCursor(Unpack(To));
    Announce(Text(Core._qim_hint_announcement_text(From, To)));
    return;
  }
  const BoxText = ThinksOn ? `${Answer.Text}\n${Text(Core._qim_thinking_on_text())}` : Answer.Text;
  if (Answer.TakeBack < 1) {
    await Boxes.ShowInformation(BoxText);
    return;
  }
  const Serial = Game.PuzzleSerial;
  const Moves = Core._qim_move_count();
  const Chosen = await Boxes.AskTakeBack(BoxText, Text(Core._qim_take_back_caption(Answer.TakeBack)));
  // The position may have changed while the box showed.
  if (Chosen && Serial === Game.PuzzleSerial && Moves === Core._qim_move_count())
    TakeBackMoves(Answer.TakeBack);
}

// ------------------------------------------------------------------------------------------------
// Answer playback: the rest of the solution, each move in its three phases, the waits in ticks of 100 ms.

function WaitTicks(Ticks) {
  return new Promise(Resolve => {
    let Left = Ticks;
    const Timer = setInterval(() => {
      if (--Left <= 0)
        Done();
    }, 100);
    const Done = () => {
      clearInterval(Timer);
      Game.Wake = null;
      Resolve();
    };
    Game.Wake = Done;
    if (Game.StopRequested)
      Done();
  });
}

export async function Answer(PhaseTicks) {
  const Plan = Core._qim_plan_answer();
  if (Plan === Codes.Plan.NothingToShow)
    return;
  if (Plan === Codes.Plan.RestartFirst) {
    if (!await Boxes.AskOkCancel(Named('RestartQuestion')))
      return;
    Restart();
  }
  Game.StopRequested = false;
  Game.Playing = true;
  SetGameMenu(false);
  UpdateCaption();
  const Start = Core._qim_move_count();
  const Phases = Core._qim_playback_phases();
  while (Core._qim_playback_has_next()) {
    Core._qim_playback_begin_move();
    for (let Phase = 0; Phase < Phases; ++Phase) {
      Core._qim_playback_phase(Phase);
      Board.DrawChanged();
      if (Core._qim_playback_phase_waits(Phase))
        await WaitTicks(PhaseTicks);
    }
    if (Game.StopRequested)
      break;
  }
  Game.Playing = false;
  SetGameMenu(true);
  UpdateCaption();
  Announce(Text(Core._qim_playback_end_text(Start)));
}
