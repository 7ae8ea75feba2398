/**
 * The built-in statute pack: New York State Freedom of Information Law.
 *
 * The pack itself is backend/schema/statute-pack-ny.json, the one document
 * the server's clock and this interface both count with. Changing a duration,
 * a holiday or a shift rule changes legal deadlines for every agency, so each
 * change needs a new pack version and changelog entry. The start-up check
 * (`checkBuiltInStatutePack`) refuses to run the interface on a malformed pack.
 */
import packDocument from '../../backend/schema/statute-pack-ny.json';
import type { StatutePack } from './statute-pack';

/**
 * The shared document, read as a pack. JSON has no branded dates, so the
 * type is asserted here; the start-up check (`checkBuiltInStatutePack`) and
 * the pack tests validate the content itself.
 */
export const builtInStatutePack: StatutePack = packDocument as unknown as StatutePack;
