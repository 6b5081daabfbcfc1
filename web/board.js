// The board on the page: each cell drawn as the window draws it into a canvas, and over it a grid of
// cells a screen reader and the pointer find at the same squares.

export class TBoardView {
  constructor(Core, Canvas, Grid) {
    this.Core = Core;
    this.Canvas = Canvas;
    this.Grid = Grid;
    this.Context = Canvas.getContext('2d', { alpha: false });
    this.Width = 0;
    this.Height = 0;
    this.CellSize = 32;
    this.Colors = [0, 0, 0, 0, 0];
    this.Cells = [];
    this.Looks = [0, 1, 2, 3, 4].map(Code => {
      const L = Core._qim_cell_look(Code);
      return { Pen: L >> 8, Square: (L >> 1) & 127, Disc: (L & 1) === 1 };
    });
    this.Cursor = null; // the keyboard cursor's cell {X, Y}, or null
    this.Building = 0;
    this.Shape = '';
    this.Complete = false;
  }

  static Css(Value) {
    return `rgb(${Value & 255},${(Value >> 8) & 255},${(Value >> 16) & 255})`;
  }

  // A new size or a new board: the canvas and the grid follow; every cell is drawn again.
  Resize(Width, Height, CellSize) {
    const Ratio = window.devicePixelRatio || 1;
    this.Width = Width;
    this.Height = Height;
    this.CellSize = CellSize;
    this.Canvas.style.width = `${Width * CellSize}px`;
    this.Canvas.style.height = `${Height * CellSize}px`;
    this.Canvas.width = Math.round(Width * CellSize * Ratio);
    this.Canvas.height = Math.round(Height * CellSize * Ratio);
    this.Context.setTransform(Ratio, 0, 0, Ratio, 0, 0);
    this.Grid.style.width = `${Width * CellSize}px`;
    this.Grid.style.height = `${Height * CellSize}px`;
    this.BuildGrid();
    this.DrawAll();
  }

  // The grid's rows are made a slice at a time, each slice in a task of its own, so that a large board
  // never holds the page's thread for long; the picture is drawn at once. A new size of the same board
  // only resizes the cells.
  BuildGrid() {
    const Size = `${this.CellSize}px`;
    const Shape = `${this.Width}x${this.Height}`;
    ++this.Building;
    if (this.Shape === Shape && this.Complete) {
      for (const Row of this.Grid.children)
        Row.style.height = Size;
      for (const Cell of this.Cells) {
        Cell.style.width = Size;
        Cell.style.height = Size;
      }
      return;
    }
    this.Shape = Shape;
    this.Complete = false;
    this.Cells = new Array(this.Width * this.Height).fill(null);
    this.Grid.replaceChildren();
    this.Grid.setAttribute('aria-rowcount', String(this.Height));
    this.Grid.setAttribute('aria-colcount', String(this.Width));
    const Build = this.Building;
    const RowsPerSlice = Math.max(1, Math.floor(600 / Math.max(1, this.Width)));
    const Core = this.Core;
    const Slice = First => {
      if (Build !== this.Building)
        return;
      const Rows = [];
      const Last = Math.min(this.Height, First + RowsPerSlice - 1);
      for (let Y = First; Y <= Last; ++Y) {
        const Row = document.createElement('div');
        Row.setAttribute('role', 'row');
        Row.style.height = Size;
        for (let X = 1; X <= this.Width; ++X) {
          const Cell = document.createElement('div');
          Cell.setAttribute('role', 'gridcell');
          Cell.id = `c${X}_${Y}`;
          Cell.style.width = Size;
          Cell.style.height = Size;
          Cell.setAttribute('aria-label', Core.UTF8ToString(Core._qim_cell_text(X, Y)));
          Cell.setAttribute('aria-description', Core.UTF8ToString(Core._qim_cell_state_text(X, Y)));
          Row.append(Cell);
          this.Cells[(Y - 1) * this.Width + (X - 1)] = Cell;
        }
        Rows.push(Row);
      }
      this.Grid.append(...Rows);
      if (Last < this.Height) {
        setTimeout(() => Slice(Last + 1), 0);
        return;
      }
      this.Complete = true;
      this.Grid.dispatchEvent(new Event('gridready'));
    };
    Slice(1);
  }

  SetColors(Colors) {
    this.Colors = Colors.slice();
  }

  // The whole board: the squares cell by cell, then every disc in one path, filled and outlined once,
  // which a large board needs to stay quick.
  DrawAll() {
    const C = this.Context;
    const S = this.CellSize;
    C.fillStyle = TBoardView.Css(this.Colors[1]);
    C.fillRect(0, 0, this.Width * S, this.Height * S);
    const Across = this.Core._qim_disc_across(S);
    const Discs = Across >= this.Core._qim_smallest_disc();
    const Inset = this.Core._qim_disc_inset(S);
    const R = (Across - 1) / 2;
    const Path = new Path2D();
    for (let Y = 1; Y <= this.Height; ++Y)
      for (let X = 1; X <= this.Width; ++X) {
        const Look = this.DrawSquare(X, Y);
        if (Look && Look.Disc && Discs) {
          const CX = (X - 1) * S + Inset + R + 0.5;
          const CY = (Y - 1) * S + Inset + R + 0.5;
          Path.moveTo(CX + R, CY);
          Path.ellipse(CX, CY, R, R, 0, 0, 2 * Math.PI);
        } else if (Look && Look.Disc) {
          this.DrawFlatChip(X, Y);
        }
      }
    if (Discs) {
      C.fillStyle = TBoardView.Css(this.Colors[3]);
      C.fill(Path);
      C.lineWidth = 1;
      C.strokeStyle = '#000';
      C.stroke(Path);
    }
    if (this.Cursor)
      this.DrawCursor();
  }

  // The cell's square and outline, and its state for a screen reader; returns the cell's look.
  DrawSquare(X, Y) {
    const Core = this.Core;
    const Look = this.Looks[Core._qim_cell(X, Y)];
    if (!Look)
      return null;
    const C = this.Context;
    const S = this.CellSize;
    const L = (X - 1) * S;
    const T = (Y - 1) * S;
    const Colour = Index => (Index === 0 ? '#000' : TBoardView.Css(this.Colors[Index]));
    C.fillStyle = Colour(Look.Pen);
    C.fillRect(L, T, S, S);
    if (S > 2) {
      C.fillStyle = Colour(Look.Square);
      C.fillRect(L + 1, T + 1, S - 2, S - 2);
    }
    const Cell = this.Cells[(Y - 1) * this.Width + (X - 1)];
    if (Cell) {
      const State = Core.UTF8ToString(Core._qim_cell_state_text(X, Y));
      if (Cell.getAttribute('aria-description') !== State)
        Cell.setAttribute('aria-description', State);
    }
    return Look;
  }

  // Below the smallest disc a chip is a flat square of its colour, as the window has it.
  DrawFlatChip(X, Y) {
    const S = this.CellSize;
    const L = (X - 1) * S;
    const T = (Y - 1) * S;
    let F = [L + 2, T + 2, S - 3, S - 3];
    if (F[2] <= 0 || F[3] <= 0)
      F = [L + 1, T + 1, S - 2, S - 2];
    if (F[2] <= 0 || F[3] <= 0)
      F = [L, T, S, S];
    this.Context.fillStyle = TBoardView.Css(this.Colors[3]);
    this.Context.fillRect(...F);
  }

  // One cell by its code: the square with its outline, and for a chip the disc, as the window draws it.
  DrawCell(X, Y) {
    if (X < 1 || Y < 1 || X > this.Width || Y > this.Height)
      return;
    const Look = this.DrawSquare(X, Y);
    if (!Look || !Look.Disc)
      return;
    const Core = this.Core;
    const S = this.CellSize;
    const Across = Core._qim_disc_across(S);
    if (Across < Core._qim_smallest_disc()) {
      this.DrawFlatChip(X, Y);
      return;
    }
    const Inset = Core._qim_disc_inset(S);
    // The window's ellipse fills the box of Across - 1 pixels from its corner, the outline on its edge.
    const R = (Across - 1) / 2;
    const C = this.Context;
    C.beginPath();
    C.ellipse((X - 1) * S + Inset + R + 0.5, (Y - 1) * S + Inset + R + 0.5, R, R, 0, 0, 2 * Math.PI);
    C.fillStyle = TBoardView.Css(this.Colors[3]);
    C.fill();
    C.lineWidth = 1;
    C.strokeStyle = '#000';
    C.stroke();
  }

  // The cells the core reported changed since the last time, drawn again.
  DrawChanged() {
    const Core = this.Core;
    const Count = Core._qim_changed_count();
    if (Count > 0) {
      const Start = Core._qim_changed_cells() >> 2;
      const Cells = Core.HEAP32.subarray(Start, Start + Count);
      for (const Packed of Cells)
        this.DrawCell(Packed >> 8, Packed & 255);
    }
    Core._qim_changed_clear();
    if (this.Cursor)
      this.DrawCursor();
  }

  // The keyboard cursor: a frame two pixels wide of black and white dashes four pixels long, over the cell.
  ShowCursor(Cell) {
    const Old = this.Cursor;
    this.Cursor = Cell;
    if (Old)
      this.DrawCell(Old.X, Old.Y);
    if (Cell) {
      this.DrawCursor();
      this.Grid.setAttribute('aria-activedescendant', `c${Cell.X}_${Cell.Y}`);
    } else {
      this.Grid.removeAttribute('aria-activedescendant');
    }
  }

  DrawCursor() {
    const { X, Y } = this.Cursor;
    if (X > this.Width || Y > this.Height)
      return;
    const C = this.Context;
    const S = this.CellSize;
    const L = (X - 1) * S;
    const T = (Y - 1) * S;
    const W = Math.min(2, S);
    const Dash = 4;
    const Edge = (Left, Top, Length, Across) => {
      for (let At = 0; At < Length; At += Dash) {
        const Run = Math.min(Dash, Length - At);
        C.fillStyle = (At / Dash) % 2 === 0 ? '#000' : '#fff';
        if (Across)
          C.fillRect(Left + At, Top, Run, W);
        else
          C.fillRect(Left, Top + At, W, Run);
      }
    };
    Edge(L, T, S, true);
    Edge(L, T + S - W, S, true);
    Edge(L, T + W, S - 2 * W, false);
    Edge(L + S - W, T + W, S - 2 * W, false);
  }

  // The cell under a pointer position, as the window finds it; null off the playable area.
  CellAt(ClientX, ClientY) {
    const Box = this.Grid.getBoundingClientRect();
    const X = Math.floor((ClientX - Box.left) / this.CellSize) + 1;
    const Y = Math.floor((ClientY - Box.top) / this.CellSize) + 1;
    if (X < 1 || Y < 1 || X > this.Width || Y > this.Height)
      return null;
    return { X, Y };
  }
}
