// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useEffect, useState } from 'react';
import { afterEach, describe, expect, it } from 'vitest';
import { BoxSurface } from './box-surface';
import {
  currentBoxes,
  emptyHistory,
  resizeRect,
  spanRect,
  undo,
  type EditHistory,
} from './edit-history';

const PAGE = { width: 1224, height: 1584, displayWidth: 612, displayHeight: 792 };

let latest: EditHistory = emptyHistory();

function Harness() {
  const [history, setHistory] = useState<EditHistory>(emptyHistory);
  const [selected, setSelected] = useState<number | null>(null);
  useEffect(() => {
    latest = history;
  }, [history]);
  return (
    <>
      <button type="button" onClick={() => setHistory(undo)}>
        Undo
      </button>
      <BoxSurface
        pageIndex={0}
        page={PAGE}
        zoom={1}
        history={history}
        onHistory={setHistory}
        selected={selected}
        onSelect={setSelected}
      >
        <div />
      </BoxSurface>
    </>
  );
}

/** The page layer sits at (0, 0) at its display size, as the browser would lay it out. */
function layOut(layer: HTMLElement) {
  layer.getBoundingClientRect = () =>
    ({ left: 0, top: 0, width: 612, height: 792, right: 612, bottom: 792, x: 0, y: 0 }) as DOMRect;
}

const boxes = () => currentBoxes(latest).map(({ x, y, width, height }) => [x, y, width, height]);

afterEach(cleanup);

describe('box surface', () => {
  it('draws, moves and resizes boxes with the keyboard alone', () => {
    render(<Harness />);
    const layer = screen.getByRole('group', { name: /Page 1/ });
    layer.focus();
    fireEvent.keyDown(layer, { key: 'n' });
    expect(boxes()).toEqual([[246, 384, 120, 24]]);
    const box = screen.getByRole('button', { name: 'Box 1 of 1' });
    fireEvent.keyDown(box, { key: 'ArrowRight' });
    fireEvent.keyDown(box, { key: 'ArrowDown' });
    expect(boxes()).toEqual([[251, 389, 120, 24]]);
    fireEvent.keyDown(box, { key: 'ArrowRight', shiftKey: true });
    expect(boxes()).toEqual([[251, 389, 125, 24]]);
    fireEvent.click(screen.getByRole('button', { name: 'Undo' }));
    expect(boxes()).toEqual([[251, 389, 120, 24]]);
  });

  it('draws with the mouse, keeps only boxes of at least 3 × 3, and undoes a drag in one step', () => {
    render(<Harness />);
    const layer = screen.getByRole('group', { name: /Page 1/ });
    layOut(layer);
    const drag = (from: [number, number], to: [number, number], target: HTMLElement = layer) => {
      fireEvent.pointerDown(target, {
        button: 0,
        clientX: from[0],
        clientY: from[1],
        pointerId: 1,
      });
      fireEvent.pointerMove(layer, {
        clientX: (from[0] + to[0]) / 2,
        clientY: (from[1] + to[1]) / 2,
        pointerId: 1,
      });
      fireEvent.pointerMove(layer, { clientX: to[0], clientY: to[1], pointerId: 1 });
      fireEvent.pointerUp(layer, { clientX: to[0], clientY: to[1], pointerId: 1 });
    };
    drag([10, 10], [12, 40]); // 2 wide: not a box
    expect(boxes()).toEqual([]);
    drag([100, 50], [10, 10]); // drawn backwards, normalised
    expect(boxes()).toEqual([[10, 10, 90, 40]]);
    drag([600, 780], [700, 900]); // past the page edge: clamped
    expect(boxes()[1]).toEqual([600, 780, 12, 12]);
    const first = screen.getByRole('button', { name: 'Box 1 of 2' });
    drag([20, 20], [300, 400], first);
    expect(boxes()[0]).toEqual([290, 390, 90, 40]);
    fireEvent.click(screen.getByRole('button', { name: 'Undo' }));
    expect(boxes()[0]).toEqual([10, 10, 90, 40]);
  });
});

describe('box geometry', () => {
  it.each([
    ['se', 10, 10, [10, 20, 110, 60]],
    ['nw', -20, -20, [0, 0, 110, 70]],
    ['w', 200, 0, [110, 20, 100, 50]],
  ] as const)('resizes from the %s handle within the page', (handle, dx, dy, expected) => {
    const r = resizeRect(PAGE, { x: 10, y: 20, width: 100, height: 50 }, handle, dx, dy);
    expect([r.x, r.y, r.width, r.height]).toEqual(expected);
  });
  it('clamps a span to the page', () => {
    expect(spanRect(PAGE, -5, 700, 50, 900)).toEqual({ x: 0, y: 700, width: 50, height: 92 });
  });
});
