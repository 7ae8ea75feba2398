/** Instants shown to staff as a time of day. */
import { instantToLocal } from './time-zone';

const pad2 = (n: number) => String(n).padStart(2, '0');

/**
 * `YYYY-MM-DD HH:MM` in the agency's zone; before the zone is known (or for
 * an instant the zone reader refuses), the UTC instant's first sixteen
 * characters with the `T` as a space, followed by `Z`. Empty for no instant.
 */
export function timeOfDayText(instant: string | null | undefined, zone: string | null): string {
  if (!instant) return '';
  if (zone) {
    try {
      const local = instantToLocal(instant, zone);
      return `${local.date} ${pad2(Math.floor(local.minutes / 60))}:${pad2(local.minutes % 60)}`;
    } catch {
      // fall through to the UTC form
    }
  }
  const utc = Number.isNaN(Date.parse(instant)) ? instant : new Date(instant).toISOString();
  return `${utc.slice(0, 16).replace('T', ' ')}Z`;
}
