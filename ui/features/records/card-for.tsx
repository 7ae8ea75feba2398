/** Renders the decision card of a file with the page's shared state and callbacks. */
import { reuseOffer } from '../../domain/review/prior-decisions';
import { deptKey, deptLabel, type DeadlineTone } from '../../domain/review/review-queue';
import { usePersonLabel } from '../../shared/session/person-label';
import { DecisionCard } from './decision-card';
import type { ReviewFile } from './review-data';
import type { ReviewPage } from './use-review-page';

export function requestLabelOf(page: ReviewPage) {
  return (id: string) => page.data?.ctx.requests.get(id)?.displayId ?? id;
}

export function CardFor({
  page,
  file,
  tone,
  selectable,
}: {
  page: ReviewPage;
  file: ReviewFile;
  tone?: DeadlineTone | null;
  selectable?: boolean;
}) {
  const data = page.data!;
  const personLabel = usePersonLabel();
  const key = deptKey(file, data.ctx);
  const run = page.running[file.id] ?? {};
  const checked = page.selected.includes(file.id);
  return (
    <DecisionCard
      file={file}
      viewer={page.viewer}
      personLabel={personLabel}
      requestLabel={requestLabelOf(page)}
      deptText={key === 'main' ? 'Main request' : `Department: ${deptLabel(key, data.ctx)}`}
      options={data.options}
      pii={data.pii.get(file.id)}
      exemption={data.exemption.get(file.id)}
      reuse={reuseOffer(file, page.prior)}
      tone={tone ?? null}
      selection={
        selectable
          ? {
              checked,
              onToggle: () =>
                page.setSelected(
                  checked
                    ? page.selected.filter((s) => s !== file.id)
                    : [...page.selected, file.id],
                ),
            }
          : null
      }
      busy={page.busy}
      running={{
        pii: !!run.pii,
        exemption: !!run.exemption,
        rescan: !!run.rescan,
        tags: !!run.tags,
      }}
      withhold={page.withhold}
      onWithholdChange={page.setWithhold}
      onDecide={(args) => void page.decide(args)}
      onPreview={() => page.setPreview(file)}
      onRescan={() => void page.rescan(file)}
      onFindPii={() => void page.findPii(file)}
      onSuggestExemptions={() => void page.suggestExemptions(file)}
      onDismiss={(id) => void page.dismiss(id)}
      onFlag={(flag, on) => void page.setTag(file, flag, on)}
    />
  );
}
