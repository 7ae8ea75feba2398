/** Keeps the drawn rows of a long table in step with the window's scroll position. */
import { useEffect, useLayoutEffect, useRef, useState, type RefObject } from 'react';
import { rowWindow, sameRows, type RowWindow } from '../../domain/row-window';

/** Row height assumed until a drawn row has been measured. */
const ESTIMATED_ROW_HEIGHT = 45;

interface Viewport {
  bodyTop: number;
  viewportHeight: number;
}

function viewportOf(body: HTMLElement | null): Viewport {
  return {
    bodyTop: body ? body.getBoundingClientRect().top : 0,
    viewportHeight: window.innerHeight,
  };
}

/**
 * The rows to draw for a table body of `total` rows whose drawn rows carry `data-row`.
 * Scrolling re-renders only when the drawn range changes.
 */
export function useRowWindow(total: number, bodyRef: RefObject<HTMLElement | null>): RowWindow {
  const [rowHeight, setRowHeight] = useState(ESTIMATED_ROW_HEIGHT);
  const [viewport, setViewport] = useState<Viewport>(() => ({
    bodyTop: 0,
    viewportHeight: window.innerHeight,
  }));
  const current = rowWindow({ total, rowHeight, ...viewport });
  const latest = useRef({ total, rowHeight, current });
  useLayoutEffect(() => {
    latest.current = { total, rowHeight, current };
  });

  useEffect(() => {
    let frame = 0;
    const onMove = () => {
      if (frame) return;
      frame = requestAnimationFrame(() => {
        frame = 0;
        const next = viewportOf(bodyRef.current);
        const { total: n, rowHeight: h, current: shown } = latest.current;
        if (!sameRows(shown, rowWindow({ total: n, rowHeight: h, ...next }))) setViewport(next);
      });
    };
    onMove();
    window.addEventListener('scroll', onMove, { passive: true });
    window.addEventListener('resize', onMove);
    return () => {
      cancelAnimationFrame(frame);
      window.removeEventListener('scroll', onMove);
      window.removeEventListener('resize', onMove);
    };
  }, [bodyRef, total]);

  // Spacers are sized from the real row height once a row has been drawn.
  const { windowed, start, end } = current;
  useLayoutEffect(() => {
    if (!windowed) return;
    const height =
      bodyRef.current?.querySelector<HTMLElement>('tr[data-row]')?.getBoundingClientRect().height ??
      0;
    if (height > 0 && Math.abs(height - rowHeight) > 0.5) setRowHeight(height);
  }, [windowed, start, end, bodyRef, rowHeight]);

  return current;
}
