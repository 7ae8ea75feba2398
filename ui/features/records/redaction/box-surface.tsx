/**
 * The box-drawing surface every blacking-out editor shares. Mouse: drag on
 * the page to draw, drag a box to move it, drag a handle of the selected box
 * to resize it. Keyboard alone: on the page press N (or Enter) for a new box;
 * Tab reaches each box; arrows move the focused box, Shift with arrows
 * resizes it, Delete removes it. Positions are in display units of the page.
 */
import { useRef, useState, type KeyboardEvent, type PointerEvent, type ReactNode } from 'react';
import type { Box, PageSize, Rect } from './page-picture';
import {
  currentBoxes,
  HANDLES,
  isKeepable,
  moveRect,
  pushSnapshot,
  replaceSnapshot,
  resizeRect,
  spanRect,
  type EditHistory,
  type Handle,
} from './edit-history';

export interface BoxSurfaceProps {
  pageIndex: number;
  page: PageSize;
  zoom: number;
  history: EditHistory;
  onHistory: (h: EditHistory) => void;
  selected: number | null;
  onSelect: (index: number | null) => void;
  /** Boxes without a legal reason are marked when reasons exist. */
  markUnreasoned?: boolean;
  /** The page picture, drawn at display size × zoom. */
  children: ReactNode;
}

type Drag =
  | { kind: 'draw'; ax: number; ay: number; rect: Rect | null }
  | { kind: 'move' | Handle; index: number; ax: number; ay: number; start: Rect; pushed: boolean };

const STEP = 5;
const NEW_BOX = { width: 120, height: 24 };

export function BoxSurface(props: BoxSurfaceProps) {
  const { page, pageIndex, zoom, history, onHistory, selected, onSelect } = props;
  const layer = useRef<HTMLDivElement>(null);
  const [drag, setDrag] = useState<Drag | null>(null);
  const boxes = currentBoxes(history);

  const toPage = (e: PointerEvent): { x: number; y: number } => {
    const r = layer.current?.getBoundingClientRect();
    if (!r || r.width <= 0 || r.height <= 0) return { x: 0, y: 0 };
    const x = ((e.clientX - r.left) * page.displayWidth) / r.width;
    const y = ((e.clientY - r.top) * page.displayHeight) / r.height;
    return {
      x: Math.min(page.displayWidth, Math.max(0, x)),
      y: Math.min(page.displayHeight, Math.max(0, y)),
    };
  };

  const replaceBox = (list: readonly Box[], index: number, rect: Rect): Box[] =>
    list.map((b, i) => (i === index ? { ...b, ...rect } : b));

  const startDraw = (e: PointerEvent<HTMLDivElement>) => {
    if (e.button !== 0 || e.target !== e.currentTarget) return;
    const p = toPage(e);
    e.currentTarget.setPointerCapture?.(e.pointerId);
    setDrag({ kind: 'draw', ax: p.x, ay: p.y, rect: null });
    onSelect(null);
  };

  const startBoxDrag = (e: PointerEvent, index: number, kind: 'move' | Handle) => {
    if (e.button !== 0) return;
    e.stopPropagation();
    const box = boxes[index];
    if (!box) return;
    const p = toPage(e);
    layer.current?.setPointerCapture?.(e.pointerId);
    onSelect(index);
    setDrag({
      kind,
      index,
      ax: p.x,
      ay: p.y,
      start: { x: box.x, y: box.y, width: box.width, height: box.height },
      pushed: false,
    });
  };

  const onMove = (e: PointerEvent) => {
    if (!drag) return;
    const p = toPage(e);
    if (drag.kind === 'draw') {
      setDrag({ ...drag, rect: spanRect(page, drag.ax, drag.ay, p.x, p.y) });
      return;
    }
    const dx = p.x - drag.ax;
    const dy = p.y - drag.ay;
    const rect =
      drag.kind === 'move'
        ? moveRect(page, drag.start, dx, dy)
        : resizeRect(page, drag.start, drag.kind, dx, dy);
    const current = boxes[drag.index];
    if (
      !current ||
      (current.x === rect.x &&
        current.y === rect.y &&
        current.width === rect.width &&
        current.height === rect.height)
    )
      return;
    const next = replaceBox(boxes, drag.index, rect);
    onHistory(drag.pushed ? replaceSnapshot(history, next) : pushSnapshot(history, next));
    if (!drag.pushed) setDrag({ ...drag, pushed: true });
  };

  const onUp = () => {
    if (drag?.kind === 'draw' && drag.rect && isKeepable(drag.rect)) {
      onHistory(pushSnapshot(history, [...boxes, { pageIndex, ...drag.rect }]));
      onSelect(boxes.length);
    }
    setDrag(null);
  };

  const onLayerKey = (e: KeyboardEvent<HTMLDivElement>) => {
    if (e.target !== e.currentTarget) return;
    if (e.key === 'n' || e.key === 'N' || e.key === 'Enter') {
      e.preventDefault();
      const rect = moveRect(
        page,
        {
          x: page.displayWidth / 2 - NEW_BOX.width / 2,
          y: page.displayHeight / 2 - NEW_BOX.height / 2,
          ...NEW_BOX,
        },
        0,
        0,
      );
      const fitted = spanRect(page, rect.x, rect.y, rect.x + rect.width, rect.y + rect.height);
      onHistory(pushSnapshot(history, [...boxes, { pageIndex, ...fitted }]));
      onSelect(boxes.length);
    }
  };

  const onBoxKey = (e: KeyboardEvent, index: number) => {
    const box = boxes[index];
    if (!box) return;
    const arrows: Record<string, [number, number]> = {
      ArrowLeft: [-STEP, 0],
      ArrowRight: [STEP, 0],
      ArrowUp: [0, -STEP],
      ArrowDown: [0, STEP],
    };
    const delta = arrows[e.key];
    if (delta) {
      e.preventDefault();
      const rect = e.shiftKey
        ? resizeRect(page, box, 'se', delta[0], delta[1])
        : moveRect(page, box, delta[0], delta[1]);
      if (!isKeepable(rect)) return;
      onHistory(pushSnapshot(history, replaceBox(boxes, index, rect)));
    }
  };

  const draft = drag?.kind === 'draw' ? drag.rect : null;
  const scaled = (v: number) => `${v * zoom}px`;
  // Each box of this page with its 1-based number among them.
  const ordinals = new Map<number, number>();
  boxes.forEach((b, i) => {
    if (b.pageIndex === pageIndex) ordinals.set(i, ordinals.size + 1);
  });
  const onThisPage = ordinals.size;

  return (
    <div
      className="box-surface"
      style={{ width: scaled(page.displayWidth), height: scaled(page.displayHeight) }}
    >
      {props.children}
      <div
        ref={layer}
        className="box-layer"
        role="group"
        tabIndex={0}
        aria-label={`Page ${pageIndex + 1}. Drag to draw a box, or press N to add one; then Tab to a box and use the arrow keys to move it, Shift with arrows to resize it, Delete to remove it.`}
        onPointerDown={startDraw}
        onPointerMove={onMove}
        onPointerUp={onUp}
        onPointerCancel={() => setDrag(null)}
        onKeyDown={onLayerKey}
      >
        {boxes.map((box, index) => {
          const ordinal = ordinals.get(index);
          if (ordinal === undefined) return null;
          const isSelected = index === selected;
          const unreasoned = props.markUnreasoned === true && !box.exemptionId;
          return (
            <div
              key={index}
              role="button"
              tabIndex={0}
              aria-pressed={isSelected}
              aria-label={`Box ${ordinal} of ${onThisPage}${unreasoned ? ', no legal reason yet' : ''}`}
              className={`redaction-box${isSelected ? ' is-selected' : ''}${unreasoned ? ' is-unreasoned' : ''}`}
              style={{
                left: scaled(box.x),
                top: scaled(box.y),
                width: scaled(box.width),
                height: scaled(box.height),
              }}
              onPointerDown={(e) => startBoxDrag(e, index, 'move')}
              onFocus={() => onSelect(index)}
              onKeyDown={(e) => onBoxKey(e, index)}
            >
              {isSelected &&
                HANDLES.map((h) => (
                  <span
                    key={h}
                    className={`box-handle box-handle-${h}`}
                    aria-hidden="true"
                    onPointerDown={(e) => startBoxDrag(e, index, h)}
                  />
                ))}
            </div>
          );
        })}
        {draft && (
          <div
            className="redaction-box is-draft"
            aria-hidden="true"
            style={{
              left: scaled(draft.x),
              top: scaled(draft.y),
              width: scaled(draft.width),
              height: scaled(draft.height),
            }}
          />
        )}
      </div>
    </div>
  );
}
