/** "Lawsuit / court record packet": the request's whole record as one PDF, made on demand. */
import { useState } from 'react';
import { readLetterhead } from '../../../domain/letter-composer';
import { DEFAULT_TIME_ZONE } from '../../../domain/time-zone';
import { buildCourtPacket } from '../../../shared/reports/court-packet-data';
import { saveFile } from '../../../shared/files/save-file';
import { InfoTip } from '../../../shared/ui/info-tip';
import { mayDownloadCourtPacket } from './role-gates';
import type { PageContext } from './use-request-page';

interface CourtPacketButtonProps {
  requestId: string;
  context: PageContext;
  disabled: boolean;
  /** Runs the build under the page's busy flag; a failure shows in the page's banner. */
  run: (action: () => Promise<void>) => Promise<boolean>;
}

export function CourtPacketButton({ requestId, context, disabled, run }: CourtPacketButtonProps) {
  const [preparing, setPreparing] = useState(false);
  if (!mayDownloadCourtPacket(context.roles)) return null;

  const download = async () => {
    setPreparing(true);
    try {
      await run(async () => {
        const letterhead = readLetterhead(context.tenant?.letterheadJson);
        const packet = await buildCourtPacket(requestId, {
          agencyName:
            letterhead.agencyName ||
            (typeof context.tenant?.name === 'string' ? context.tenant.name : ''),
          address: letterhead.address,
          zone: context.zone ?? DEFAULT_TIME_ZONE,
          departmentNames: context.departments,
        });
        saveFile(
          packet.fileName,
          new Blob([packet.bytes as Uint8Array<ArrayBuffer>], { type: 'application/pdf' }),
        );
      });
    } finally {
      setPreparing(false);
    }
  };

  return (
    <span className="rd-packet">
      <button
        type="button"
        className="btn btn-sm"
        disabled={disabled || preparing}
        onClick={() => void download()}
      >
        {preparing ? 'Preparing…' : 'Lawsuit / court record packet'}
      </button>
      <InfoTip label="What the court record packet contains" cite="Article 78" placement="bottom">
        One PDF holding this request's complete administrative record for an Article 78 proceeding:
        the request and its statutory deadlines, department responses, file dispositions, appeals
        and determinations, correspondence, releases and the full audit trail. It is put together
        fresh from the record each time; nothing is stored.
      </InfoTip>
    </span>
  );
}
